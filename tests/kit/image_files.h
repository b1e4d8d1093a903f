// PNG files made byte by byte for the image check's tests (zlib packs
// their pixels), beside the shared BMP and JPEG builders.
#pragma once

#include <zlib.h>

#include <gtest/gtest.h>

#include <string>

#include "bmp_file.h"
#include "byte_parts.h"
#include "jpeg_file.h"

namespace test_bytes {

// --- PNG ---

inline Bytes pngChunk(const std::string& type, const Bytes& data) {
    Bytes b;
    putBE(b, data.size(), 4);
    put(b, type);
    put(b, data);
    const uLong crc = crc32(0, b.data() + 4, static_cast<uInt>(b.size() - 4));
    putBE(b, crc, 4);
    return b;
}

inline Bytes pngHeader(std::uint32_t width, std::uint32_t height, std::uint32_t depth = 8,
                       std::uint32_t colourType = 2, std::uint32_t interlace = 0) {
    Bytes data;
    putBE(data, width, 4);
    putBE(data, height, 4);
    data.insert(data.end(), {static_cast<std::uint8_t>(depth), static_cast<std::uint8_t>(colourType), 0, 0,
                             static_cast<std::uint8_t>(interlace)});
    return pngChunk("IHDR", data);
}

inline Bytes deflated(const Bytes& raw) {
    uLongf size = compressBound(static_cast<uLong>(raw.size()));
    Bytes out(size);
    EXPECT_EQ(compress2(out.data(), &size, raw.data(), static_cast<uLong>(raw.size()), 9), Z_OK);
    out.resize(size);
    return out;
}

inline Bytes pngImage(const Bytes& raw) { return pngChunk("IDAT", deflated(raw)); }

inline Bytes png(std::initializer_list<Bytes> chunks) {
    Bytes b;
    put(b, "\x89PNG\r\n\x1a\n");
    for (const Bytes& chunk : chunks) put(b, chunk);
    return b;
}

inline const Bytes& pngEnd() {
    static const Bytes end = pngChunk("IEND", {});
    return end;
}

// An 8-bit colour image of zero rows (filter byte and pixels), with its
// image data only when its size is one the check goes on to read.
inline Bytes png(std::uint32_t width, std::uint32_t height) {
    const std::uint64_t raw = std::uint64_t{height} * (1 + 3 * std::uint64_t{width});
    if (raw > (16u << 20)) return png({pngHeader(width, height), pngEnd()});
    return png({pngHeader(width, height), pngImage(Bytes(raw)), pngEnd()});
}

}  // namespace test_bytes
