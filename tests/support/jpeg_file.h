// JPEG files put together byte by byte: segments, frames and scans in any
// order, for the checks that judge them and the kits that take them.
#pragma once

#include <cstdint>

#include "byte_parts.h"

namespace test_bytes {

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
