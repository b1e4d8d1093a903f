// PNG and JPEG files made byte by byte for the image check's tests, beside
// the shared BMP builder.
#pragma once

#include <zlib.h>

#include <gtest/gtest.h>

#include <string>

#include "bmp_file.h"
#include "byte_parts.h"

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

// --- JPEG ---

inline Bytes jpegSegment(std::uint8_t marker, const Bytes& body) {
    Bytes b = {0xFF, marker};
    putBE(b, body.size() + 2, 2);
    put(b, body);
    return b;
}

inline Bytes jpegApp0() { return jpegSegment(0xE0, {'J', 'F', 'I', 'F', 0, 1, 1, 0, 0, 1, 0, 1, 0, 0}); }

// A frame of `components` components numbered 1, 2, ...
inline Bytes jpegFrame(std::uint32_t width, std::uint32_t height, std::uint8_t components = 3,
                       std::uint8_t marker = 0xC0, std::uint8_t precision = 8, std::uint8_t sampling = 0x11) {
    Bytes body = {precision};
    putBE(body, height, 2);
    putBE(body, width, 2);
    body.push_back(components);
    for (std::uint8_t id = 1; id <= components; ++id) body.insert(body.end(), {id, sampling, 0});
    return jpegSegment(marker, body);
}

// A scan of the components `ids`, with its band and successive
// approximation bits, and a little coded data.
inline Bytes jpegScan(const Bytes& ids, std::uint8_t first = 0, std::uint8_t last = 63, std::uint8_t bits = 0,
                      const Bytes& coded = {0x12, 0x34}) {
    Bytes body = {static_cast<std::uint8_t>(ids.size())};
    for (const std::uint8_t id : ids) body.insert(body.end(), {id, 0x00});
    body.insert(body.end(), {first, last, bits});
    return joined({jpegSegment(0xDA, body), coded});
}

inline const Bytes kJpegStart = {0xFF, 0xD8};
inline const Bytes kJpegEnd = {0xFF, 0xD9};

// A baseline colour image, or without its frame.
inline Bytes jpeg(std::uint32_t width, std::uint32_t height, bool withFrame = true) {
    return joined({kJpegStart, jpegApp0(), withFrame ? jpegFrame(width, height) : Bytes{}, jpegScan({1, 2, 3}),
                   kJpegEnd});
}

}  // namespace test_bytes
