// Stand-ins for asset files: the scripted kit decides whether a file loads
// from its header alone, so a header of the right size is enough.
#pragma once

#include <cstdint>
#include <string>

#include "little_endian.h"

inline std::string bmpHeader(int32_t width, int32_t height) {
    std::string bytes(54, '\0');
    auto put32 = [&](size_t at, uint32_t value) { bytes.replace(at, 4, le32(value)); };
    bytes[0] = 'B';
    bytes[1] = 'M';
    put32(2, 54);
    put32(10, 54);
    put32(14, 40);
    put32(18, static_cast<uint32_t>(width));
    put32(22, static_cast<uint32_t>(height));
    bytes[26] = 1;
    bytes[28] = 24;
    return bytes;
}

// The release sheet: 30 by 9 cells of 20 pixels.
inline std::string fakeSheet() { return bmpHeader(600, 180); }
