// The launch counter: four bytes, least significant first, in "HiScore.txt"
// in the working folder.  The bytes are put together and taken apart by hand
// so that the file reads the same on any host.  Nothing here ever reports a
// failure: a counter that cannot be read starts from 0, one that cannot be
// written is simply not saved, and the game starts either way.
#include <cstdint>
#include <cstdio>

#include "game.h"

namespace {
constexpr const char* launchCountFile = "HiScore.txt";
}

void loadLaunchCount() {
    std::FILE* file = std::fopen(launchCountFile, "rb");
    if (file == nullptr) {
        launchCount = 0;
        return;
    }
    // A short file leaves the bytes it does not reach at 0, so it reads as
    // the little-endian value of what it holds (an empty file reads as 0).
    unsigned char bytes[4] = {0, 0, 0, 0};
    const std::size_t got = std::fread(bytes, 1, sizeof bytes, file);
    static_cast<void>(got);
    std::fclose(file);
    const uint32_t value = uint32_t{bytes[0]} | (uint32_t{bytes[1]} << 8) |
                           (uint32_t{bytes[2]} << 16) | (uint32_t{bytes[3]} << 24);
    launchCount = static_cast<int32_t>(value);  // two's complement, as stored
}

void saveLaunchCount() {
    std::FILE* file = std::fopen(launchCountFile, "wb");
    if (file == nullptr) return;
    const uint32_t value = static_cast<uint32_t>(launchCount);
    const unsigned char bytes[4] = {
        static_cast<unsigned char>(value & 0xFFu),
        static_cast<unsigned char>((value >> 8) & 0xFFu),
        static_cast<unsigned char>((value >> 16) & 0xFFu),
        static_cast<unsigned char>((value >> 24) & 0xFFu),
    };
    const std::size_t put = std::fwrite(bytes, 1, sizeof bytes, file);
    static_cast<void>(put);
    std::fclose(file);
}
