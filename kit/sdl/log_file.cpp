// The kit's log, "Log.txt" in the working folder: what the kit did at
// start-up and every failure it met.
//
// The release and the test program may share a folder, and a refused second
// copy adds its line to the running copy's log: so every line goes out in
// one write to a file opened for appending, and lines from several
// processes interleave but never cut into each other.
//
// The folder may hold anything under the name.  The log is written only
// into a plain file of the user's with no other name (a file the kit made
// itself): a link of either kind, a pipe, a device or another user's file
// under the name is removed and the log made anew in its place, so that
// writing the log never changes another file nor waits on a reader.  Where
// the name cannot be freed (a folder, a folder the user may not write), the
// kit goes on without a log.
#include "log_file.h"
#include "unique_fd.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdarg>
#include <set>

namespace kit {
namespace {

int gLog = -1;
std::chrono::steady_clock::time_point gLogStart;
std::set<std::string> gLoggedOnce;

constexpr const char* kLogFile = "Log.txt";
// Tries at taking the name, against another process changing it meanwhile.
constexpr int kLogAttempts = 5;
constexpr int kOpenFlags = O_WRONLY | O_APPEND | O_NONBLOCK | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC;

// A file the log may be written into: nothing else can be reached through it.
bool ownPlainFile(const struct stat& info) {
    return S_ISREG(info.st_mode) && info.st_nlink == 1 && info.st_uid == geteuid();
}

// Opens the log for appending: the file under the name where it is a plain
// file of the user's alone (emptied when `fresh`), else a new one made in
// its place; -1 where there can be none.
int openOwnLog(bool fresh) {
    for (int attempt = 0; attempt < kLogAttempts; ++attempt) {
        struct stat seen {};
        if (lstat(kLogFile, &seen) == 0) {
            if (!ownPlainFile(seen)) {
                if (unlink(kLogFile) != 0 && errno != ENOENT) return -1;
            } else {
                const int fd = open(kLogFile, kOpenFlags);
                struct stat opened {};
                const bool same = fd >= 0 && fstat(fd, &opened) == 0 && ownPlainFile(opened) &&
                                  sameFile(opened, seen);
                if (same && (!fresh || ftruncate(fd, 0) == 0)) return fd;
                if (fd >= 0) close(fd);
                if (same) return -1;   // it cannot be emptied
                continue;              // changed in between: look again
            }
        }
        const int fd = open(kLogFile, kOpenFlags | O_CREAT | O_EXCL, 0666);
        if (fd >= 0) return fd;
        if (errno != EEXIST) return -1;
    }
    return -1;
}

}  // namespace

void openLog(bool fresh) {
    closeLog();
    gLogStart = std::chrono::steady_clock::now();
    gLog = openOwnLog(fresh);
}

void closeLog() {
    if (gLog >= 0) close(gLog);
    gLog = -1;
    gLoggedOnce.clear();
}

void logLine(const char* format, ...) {
    if (gLog < 0) return;
    const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now() - gLogStart);
    char line[1024];
    int length = std::snprintf(line, sizeof line, "%7lld ms  ", static_cast<long long>(elapsed.count()));
    va_list args;
    va_start(args, format);
    const int text = std::vsnprintf(line + length, sizeof line - static_cast<std::size_t>(length), format, args);
    va_end(args);
    if (text < 0) return;
    // A line too long for the buffer is cut, and still ends its line.
    length = std::min<int>(length + text, static_cast<int>(sizeof line) - 2);
    line[length++] = '\n';
    // Written at once and unbuffered: the log matters most when the
    // program dies.
    const ssize_t written = write(gLog, line, static_cast<std::size_t>(length));
    static_cast<void>(written);
}

void logOnce(const std::string& line) {
    if (gLoggedOnce.size() < 1000 && gLoggedOnce.insert(line).second) logLine("%s", line.c_str());
}

}  // namespace kit
