// Whole numbers in byte strings, least significant byte first: the order of
// every binary file the game and its tests read and write (BMP, WAV, the
// launch count).  Reads past the end throw std::out_of_range, so a test fed a
// short or hostile file fails instead of reading beyond it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

inline std::uint32_t readLittleEndian(std::string_view bytes, std::size_t at, int size) {
    std::uint32_t value = 0;
    for (int i = size - 1; i >= 0; --i) {
        value = value << 8 | static_cast<unsigned char>(bytes.at(at + static_cast<std::size_t>(i)));
    }
    return value;
}

inline std::uint16_t readLe16(std::string_view bytes, std::size_t at) {
    return static_cast<std::uint16_t>(readLittleEndian(bytes, at, 2));
}

inline std::uint32_t readLe32(std::string_view bytes, std::size_t at) { return readLittleEndian(bytes, at, 4); }

inline std::string littleEndianBytes(std::uint32_t value, int size) {
    std::string bytes;
    for (int i = 0; i < size; ++i) bytes += static_cast<char>(value >> (8 * i) & 0xFF);
    return bytes;
}

inline std::string le16(std::uint16_t value) { return littleEndianBytes(value, 2); }

inline std::string le32(std::uint32_t value) { return littleEndianBytes(value, 4); }
