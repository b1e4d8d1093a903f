// The kit's log, "Log.txt" in the working folder: what the kit did at
// start-up and every failure it met.
//
// The release and the test program may share a folder, and a refused second
// copy adds its line to the running copy's log: so every line goes out in
// one write to a file opened for appending, and lines from several
// processes interleave but never cut into each other.  The name is opened
// without blocking and without following a link, and only a regular file
// is written: a pipe or a device in its place leaves the kit without a log.
#include "sdl_state.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdarg>
#include <set>

namespace kit {
namespace {

int gLog = -1;
std::chrono::steady_clock::time_point gLogStart;
std::set<std::string> gLoggedOnce;

}  // namespace

void openLog(bool fresh) {
    closeLog();
    gLogStart = std::chrono::steady_clock::now();
    const int fd = open("Log.txt", O_WRONLY | O_CREAT | O_APPEND | O_NONBLOCK | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC,
                        0666);
    if (fd < 0) return;
    struct stat info {};
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || (fresh && ftruncate(fd, 0) != 0)) {
        close(fd);
        return;
    }
    gLog = fd;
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
