// A reader over the bytes of a file that never reads past their end, for
// the asset checks.
#pragma once

#include <cstring>
#include <string>
#include <string_view>
#include <utility>

#include "asset_checks.h"

namespace kit {

// A reader over a byte range that never reads past its end: a read beyond
// it sets `overrun` and gives 0.
class Reader {
public:
    explicit Reader(Bytes bytes) : bytes_(bytes) {}
    std::size_t at() const { return at_; }
    std::size_t left() const { return bytes_.size() - at_; }
    bool overrun() const { return overrun_; }
    bool skip(std::uint64_t count) {
        if (count > left()) {
            overrun_ = true;
            at_ = bytes_.size();
            return false;
        }
        at_ += static_cast<std::size_t>(count);
        return true;
    }
    // The next `count` bytes as a range of their own; empty, with `overrun`
    // set, when fewer are left.
    Bytes take(std::uint64_t count) {
        const std::size_t from = at_;
        if (!skip(count)) return {};
        return bytes_.subspan(from, static_cast<std::size_t>(count));
    }
    std::uint32_t byte() {
        if (left() < 1) {
            overrun_ = true;
            return 0;
        }
        return bytes_[at_++];
    }
    std::uint32_t littleEndian(int size) {
        std::uint32_t value = 0;
        for (int i = 0; i < size; ++i) value |= byte() << (8 * i);
        return value;
    }
    std::uint32_t bigEndian(int size) {
        std::uint32_t value = 0;
        for (int i = 0; i < size; ++i) value = (value << 8) | byte();
        return value;
    }
    bool tag(const char (&expected)[5]) {
        if (left() < 4) {
            overrun_ = true;
            return false;
        }
        const bool same = std::memcmp(bytes_.data() + at_, expected, 4) == 0;
        at_ += 4;
        return same;
    }

private:
    Bytes bytes_;
    std::size_t at_ = 0;
    bool overrun_ = false;
};

inline bool startsWith(Bytes bytes, std::string_view prefix) {
    return bytes.size() >= prefix.size() && std::memcmp(bytes.data(), prefix.data(), prefix.size()) == 0;
}

// A check's verdict that refuses the file, saying why.
template <class Check>
Check refused(std::string why) {
    Check check;
    check.why = std::move(why);
    return check;
}

inline std::string mebibytes(std::size_t bytes) { return std::to_string(bytes >> 20) + " MiB"; }

}  // namespace kit
