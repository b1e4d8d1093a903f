// The launch counter: four bytes, least significant first, in "HiScore.txt"
// in the working folder.  The bytes are put together and taken apart by hand
// so that the file reads the same on any host.  Nothing here ever reports a
// failure: a counter that cannot be read starts from 0, one that cannot be
// written is simply not saved, and the game starts either way.
//
// The folder may hold anything under the name, and both programs may start
// in it at the same moment:
// - the file is opened without blocking, and anything but a regular file
//   (a pipe, a device, a folder) reads as no file at all;
// - the new count is written to a file of its own beside it and renamed over
//   the name, so that a program reading at the same moment sees the old four
//   bytes or the new ones, never an emptied file, and a link under the name
//   is replaced rather than followed into another file.  Where the folder
//   cannot take a new file but the counter itself is writable, the four
//   bytes are written in place instead;
// - that file's name has a random part and is made only where nothing has
//   the name yet, so no file left by an earlier run (in a pid namespace the
//   game has the same pid at every start) and nothing another program put
//   there is ever written through; it is removed again on every failure.
#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <string>

#include "game.h"

namespace {

constexpr const char* launchCountFile = "HiScore.txt";

// Opens a regular file without blocking; -1 for anything else.  Reading
// may follow a link; writing in place may not (O_NOFOLLOW in flags).
int openRegular(const char* name, int flags) {
    const int fd = open(name, flags | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return -1;
    struct stat info {};
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        close(fd);
        return -1;
    }
    return fd;
}

bool writeAll(int fd, const unsigned char* bytes, std::size_t size) {
    while (size > 0) {
        const ssize_t n = write(fd, bytes, size);
        if (n <= 0) return false;
        bytes += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

// Random bits for a file name.  Should the kernel not give any, the pid and
// the clock still differ from one try to the next, and the exclusive
// create below keeps a name that happens to be taken from being used.
uint64_t randomBits() {
    uint64_t bits = 0;
    if (getrandom(&bits, sizeof bits, GRND_NONBLOCK) == static_cast<ssize_t>(sizeof bits)) return bits;
    timespec now {};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return (static_cast<uint64_t>(getpid()) << 40) ^ (static_cast<uint64_t>(now.tv_sec) << 30) ^
           static_cast<uint64_t>(now.tv_nsec);
}

// Names tried for the new file before giving up: a taken one is a leftover
// or another program's doing, and a few fresh random names get past any.
constexpr int besideAttempts = 8;

// Makes a new file beside the counter under a name nothing had; -1 when
// none could be made.
int createBeside(std::string& beside) {
    for (int attempt = 0; attempt < besideAttempts; attempt++) {
        char part[17];
        std::snprintf(part, sizeof part, "%016llx", static_cast<unsigned long long>(randomBits()));
        beside = std::string(launchCountFile) + "." + part + ".new";
        const int fd = open(beside.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    return -1;
}

bool replaceWith(const unsigned char (&bytes)[4]) {
    std::string beside;
    const int fd = createBeside(beside);
    if (fd < 0) return false;
    const bool written = writeAll(fd, bytes, sizeof bytes);
    const bool closed = close(fd) == 0;
    if (written && closed && std::rename(beside.c_str(), launchCountFile) == 0) return true;
    unlink(beside.c_str());
    return false;
}

void writeInPlace(const unsigned char (&bytes)[4]) {
    const int fd = openRegular(launchCountFile, O_WRONLY | O_NOFOLLOW);
    if (fd < 0) return;
    if (writeAll(fd, bytes, sizeof bytes)) {
        const int cut = ftruncate(fd, sizeof bytes);
        static_cast<void>(cut);
    }
    close(fd);
}

}  // namespace

void loadLaunchCount() {
    launchCount = 0;
    const int fd = openRegular(launchCountFile, O_RDONLY);
    if (fd < 0) return;
    // A short file leaves the bytes it does not reach at 0, so it reads as
    // the little-endian value of what it holds (an empty file reads as 0).
    unsigned char bytes[4] = {0, 0, 0, 0};
    std::size_t got = 0;
    while (got < sizeof bytes) {
        const ssize_t n = read(fd, bytes + got, sizeof bytes - got);
        if (n <= 0) break;
        got += static_cast<std::size_t>(n);
    }
    close(fd);
    const uint32_t value = uint32_t{bytes[0]} | (uint32_t{bytes[1]} << 8) |
                           (uint32_t{bytes[2]} << 16) | (uint32_t{bytes[3]} << 24);
    launchCount = static_cast<int32_t>(value);  // two's complement, as stored
}

void saveLaunchCount() {
    const uint32_t value = static_cast<uint32_t>(launchCount);
    const unsigned char bytes[4] = {
        static_cast<unsigned char>(value & 0xFFu),
        static_cast<unsigned char>((value >> 8) & 0xFFu),
        static_cast<unsigned char>((value >> 16) & 0xFFu),
        static_cast<unsigned char>((value >> 24) & 0xFFu),
    };
    if (!replaceWith(bytes)) writeInPlace(bytes);
}
