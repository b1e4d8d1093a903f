// Files made byte by byte for the asset checks' tests, and how a check's
// verdict is compared.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "little_endian.h"

namespace check_bytes {

using Bytes = std::vector<std::uint8_t>;

inline void put(Bytes& b, const std::string& text) { b.insert(b.end(), text.begin(), text.end()); }
inline void put(Bytes& b, const Bytes& more) { b.insert(b.end(), more.begin(), more.end()); }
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

// A file and the verdict a check should give it.
struct FileCase {
    const char* name;
    Bytes file;
    bool ok;
    const char* why;   // part of the reason when refused
};

// A check's verdict: passed, or refused for a reason that holds `why`.
template <class Check>
void expectVerdict(const Check& check, bool ok, const char* why) {
    EXPECT_EQ(check.ok, ok) << check.why;
    if (!ok) {
        EXPECT_NE(check.why.find(why), std::string::npos) << check.why;
    }
}

#ifdef ASSETS_DIR
// The game's own asset files whose names end in `extension`.
inline std::vector<std::pair<std::string, Bytes>> ownAssets(const std::string& extension) {
    std::vector<std::pair<std::string, Bytes>> files;
    for (const auto& entry : std::filesystem::directory_iterator(ASSETS_DIR)) {
        if (entry.path().extension() != extension) continue;
        std::ifstream in(entry.path(), std::ios::binary);
        files.emplace_back(entry.path().string(),
                           Bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()});
    }
    return files;
}
#endif

}  // namespace check_bytes
