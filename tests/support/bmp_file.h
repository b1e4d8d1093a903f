// BMP files made byte by byte: good ones for a test to load, and any shape
// of header, palette and pixels for the image check to judge.
#pragma once

#include <cstdlib>
#include <optional>

#include "byte_parts.h"

namespace test_bytes {

struct Bmp {
    std::int64_t width = 4;
    std::int64_t height = 2;   // negative: rows stored top down
    std::uint32_t headerSize = 40;
    std::uint32_t bits = 24;
    std::uint32_t compression = 0;
    std::uint32_t colours = 0;                      // palette entries; 0: as many as the bits can name
    std::optional<std::uint32_t> pixelOffset = {};  // unset: right after the header, masks and palette
    std::optional<Bytes> pixels = {};               // unset: zero rows, as many as a plain image needs
};

// The file and image sizes say what the file holds, at 2835 pixels a metre.
inline Bytes bmp(const Bmp& image) {
    const bool oldHeader = image.headerSize == 12;
    std::uint64_t tables = 14 + std::uint64_t{image.headerSize};
    if (image.compression == 3 && image.headerSize < 52) tables += 12;
    if (image.bits <= 8) tables += std::uint64_t{image.colours != 0 ? image.colours : 1u << image.bits} * (oldHeader ? 3 : 4);
    Bytes pixels;
    if (image.pixels) {
        pixels = *image.pixels;
    } else {
        const std::uint64_t rows = static_cast<std::uint64_t>(std::llabs(image.height));
        const std::uint64_t rowBytes = (static_cast<std::uint64_t>(image.width) * image.bits + 31) / 32 * 4;
        if (rows * rowBytes <= (16u << 20)) pixels.resize(rows * rowBytes);   // none for a huge image
    }
    Bytes b;
    put(b, "BM");
    putLE(b, tables + pixels.size(), 4);
    putLE(b, 0, 4);   // reserved
    putLE(b, image.pixelOffset.value_or(static_cast<std::uint32_t>(tables)), 4);
    putLE(b, image.headerSize, 4);
    if (oldHeader) {
        putLE(b, static_cast<std::uint64_t>(image.width), 2);
        putLE(b, static_cast<std::uint64_t>(image.height), 2);
        putLE(b, 1, 2);
        putLE(b, image.bits, 2);
    } else {
        putLE(b, static_cast<std::uint64_t>(image.width), 4);
        putLE(b, static_cast<std::uint64_t>(image.height), 4);
        putLE(b, 1, 2);
        putLE(b, image.bits, 2);
        putLE(b, image.compression, 4);
        putLE(b, pixels.size(), 4);
        putLE(b, 2835, 4);
        putLE(b, 2835, 4);
        putLE(b, image.colours, 4);
        putLE(b, 0, 4);
    }
    b.resize(tables);   // the rest of the header, the masks and the palette, all zero
    put(b, pixels);
    return b;
}

inline Bytes bmp(std::int64_t width, std::int64_t height, std::uint32_t headerSize = 40) {
    return bmp(Bmp{.width = width, .height = height, .headerSize = headerSize});
}

}  // namespace test_bytes
