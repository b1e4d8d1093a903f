// Byte strings put together part by part, for files a test makes byte by
// byte.  Whole numbers go in least significant byte first (little_endian.h),
// or most significant first where a format asks for it (MIDI, PNG, JPEG).
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "little_endian.h"

namespace test_bytes {

using Bytes = std::vector<std::uint8_t>;

inline void put(Bytes& b, const std::string& text) { b.insert(b.end(), text.begin(), text.end()); }
inline void put(Bytes& b, const Bytes& more) { b.insert(b.end(), more.begin(), more.end()); }
inline void put(Bytes& b, std::initializer_list<std::uint8_t> more) { b.insert(b.end(), more); }
inline void putLE(Bytes& b, std::uint64_t value, int size) {
    put(b, littleEndianBytes(static_cast<std::uint32_t>(value), size));
}
inline void putBE(Bytes& b, std::uint64_t value, int size) {
    for (int i = size - 1; i >= 0; --i) b.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

// The parts one after the other.
inline Bytes joined(std::initializer_list<Bytes> parts) {
    Bytes b;
    for (const Bytes& part : parts) put(b, part);
    return b;
}

// The bytes as a string, for what writes and compares files as strings.
inline std::string asString(const Bytes& b) { return std::string(b.begin(), b.end()); }

}  // namespace test_bytes
