#include "fixture_files.h"

#include "little_endian.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace wintest {

namespace {

// MIDI files alone put the most significant byte first.
std::string be32(std::uint32_t value) {
    std::string out;
    for (int shift = 24; shift >= 0; shift -= 8) out += static_cast<char>((value >> shift) & 0xFF);
    return out;
}

}  // namespace

std::string makeBmp(int width, int height, const std::function<Rgb(int, int)>& pixel) {
    const int rowBytes = (width * 3 + 3) & ~3;
    const auto imageBytes = static_cast<std::uint32_t>(rowBytes * height);
    std::string out = "BM";
    out += le32(54 + imageBytes);
    out += le32(0);
    out += le32(54);
    out += le32(40);
    out += le32(static_cast<std::uint32_t>(width));
    out += le32(static_cast<std::uint32_t>(height));
    out += le16(1);
    out += le16(24);
    out += le32(0);
    out += le32(imageBytes);
    out += le32(2835);
    out += le32(2835);
    out += le32(0);
    out += le32(0);
    for (int y = height - 1; y >= 0; --y) {
        std::string row;
        for (int x = 0; x < width; ++x) {
            const Rgb c = pixel(x, y);
            row += static_cast<char>(c.b);
            row += static_cast<char>(c.g);
            row += static_cast<char>(c.r);
        }
        row.resize(static_cast<std::size_t>(rowBytes), '\0');
        out += row;
    }
    return out;
}

std::string makeWav(int milliseconds, int frequency) {
    constexpr int kRate = 22050;
    const int frames = kRate * milliseconds / 1000;
    std::string data;
    for (int i = 0; i < frames; ++i) {
        const double t = static_cast<double>(i) / kRate;
        const auto sample = static_cast<std::int16_t>(12000.0 * std::sin(2.0 * M_PI * frequency * t));
        data += le16(static_cast<std::uint16_t>(sample));
    }
    std::string out = "RIFF";
    out += le32(static_cast<std::uint32_t>(36 + data.size()));
    out += "WAVEfmt ";
    out += le32(16);
    out += le16(1);   // PCM
    out += le16(1);   // mono
    out += le32(kRate);
    out += le32(kRate * 2);
    out += le16(2);
    out += le16(16);
    out += "data";
    out += le32(static_cast<std::uint32_t>(data.size()));
    return out + data;
}

std::string makeMidi(int milliseconds) {
    // 96 ticks a quarter note at 120 beats a minute: 5.2 ms a tick.  Notes
    // of 100 ms each, until the length is filled.
    std::string track;
    track += std::string("\x00\xFF\x51\x03\x07\xA1\x20", 7);   // tempo 500000 us
    track += std::string("\x00\xC0\x00", 3);                   // piano
    const int notes = std::max(1, milliseconds / 100);
    for (int n = 0; n < notes; ++n) {
        const auto key = static_cast<char>(60 + (n % 8));
        track += std::string("\x00\x90", 2) + key + '\x60';
        track += std::string("\x13\x80", 2) + key + '\x40';   // 19 ticks later, off
    }
    track += std::string("\x00\xFF\x2F\x00", 4);
    std::string out = "MThd";
    out += be32(6);
    out += std::string("\x00\x00\x00\x01\x00\x60", 6);
    out += "MTrk";
    out += be32(static_cast<std::uint32_t>(track.size()));
    return out + track;
}

std::string makeFreezingMidi() {
    return "MThd" + be32(6) + std::string("\0\0\0\x01\x01\xe0", 6) + "MTrk" + be32(18) +
           std::string("\0\xff\x51\x0a\x07\xa1\x20\0\xf0\x8f\xff\xff\xff\x79\0\xff\x2f\0", 18);
}

}  // namespace wintest
