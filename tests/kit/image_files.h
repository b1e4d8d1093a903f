// BMP, PNG and JPEG files made byte by byte for the image check's tests.
#pragma once

#include <zlib.h>

#include <cstdlib>
#include <optional>

#include "check_bytes.h"

namespace check_bytes {

// --- BMP ---

struct Bmp {
    std::int64_t width = 4;
    std::int64_t height = 2;   // negative: rows stored top down
    std::uint32_t headerSize = 40;
    std::uint32_t bits = 24;
    std::uint32_t compression = 0;
    std::uint32_t colours = 0;               // palette entries; 0: as many as the bits can name
    std::optional<std::uint32_t> pixelOffset = {};  // unset: right after the header, masks and palette
    std::optional<Bytes> pixels = {};              // unset: zero rows, as many as a plain image needs
};

inline Bytes bmp(const Bmp& image) {
    const bool oldHeader = image.headerSize == 12;
    std::uint64_t tables = 14 + std::uint64_t{image.headerSize};
    if (image.compression == 3 && image.headerSize < 52) tables += 12;
    if (image.bits <= 8) tables += std::uint64_t{image.colours != 0 ? image.colours : 1u << image.bits} * (oldHeader ? 3 : 4);
    Bytes b;
    put(b, "BM");
    put(b, Bytes(8));   // file size and reserved: unread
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
        put(b, Bytes(12));   // image size and resolution
        putLE(b, image.colours, 4);
        putLE(b, 0, 4);
    }
    b.resize(tables);   // the rest of the header, the masks and the palette, all zero
    if (image.pixels) {
        put(b, *image.pixels);
    } else {
        const std::uint64_t rows = static_cast<std::uint64_t>(std::llabs(image.height));
        const std::uint64_t rowBytes = (static_cast<std::uint64_t>(image.width) * image.bits + 31) / 32 * 4;
        if (rows * rowBytes <= (16u << 20)) b.resize(b.size() + rows * rowBytes);   // none for a huge image
    }
    return b;
}

inline Bytes bmp(std::int64_t width, std::int64_t height, std::uint32_t headerSize = 40) {
    return bmp(Bmp{.width = width, .height = height, .headerSize = headerSize});
}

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

}  // namespace check_bytes
