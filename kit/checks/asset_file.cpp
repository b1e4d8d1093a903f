// Reading an asset file whole: only a regular file, never blocking, never
// more than a set size.
#include "byte_reader.h"
#include "unique_fd.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace kit {

bool readAssetFile(const char* path, std::size_t maxBytes, std::vector<std::uint8_t>& bytes,
                   std::string& why) {
    bytes.clear();
    // Non-blocking, so that opening a pipe or a device waits for nobody.
    const int fd = open(path, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        why = errno == ENOENT ? "no such file" : std::strerror(errno);
        return false;
    }
    const UniqueFd owned(fd);
    struct stat info {};
    if (fstat(fd, &info) != 0) {
        why = std::strerror(errno);
        return false;
    }
    if (!S_ISREG(info.st_mode)) {
        why = "not a regular file";
        return false;
    }
    if (info.st_size < 0 || static_cast<std::uint64_t>(info.st_size) > maxBytes) {
        why = "larger than " + mebibytes(maxBytes);
        return false;
    }
    // The size may change while we read: read at most one byte past the
    // limit, and refuse the file if that byte arrives.
    bytes.resize(static_cast<std::size_t>(info.st_size) + 1);
    std::size_t got = 0;
    while (got < bytes.size()) {
        const ssize_t n = read(fd, bytes.data() + got, bytes.size() - got);
        if (n == 0) break;
        if (n < 0) {
            if (errno == EINTR) continue;
            why = std::strerror(errno);
            bytes.clear();
            return false;
        }
        got += static_cast<std::size_t>(n);
        if (got == bytes.size() && got <= maxBytes) bytes.resize(std::min(got + (64u << 10), maxBytes + 1));
    }
    if (got > maxBytes) {
        why = "larger than " + mebibytes(maxBytes);
        bytes.clear();
        return false;
    }
    bytes.resize(got);
    return true;
}

}  // namespace kit
