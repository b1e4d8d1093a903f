#include "fixture_files.h"

#include "bmp_file.h"
#include "midi_file.h"
#include "wave_file.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace wintest {

using namespace test_bytes;

std::string makeBmp(int width, int height, const std::function<Rgb(int, int)>& pixel) {
    const auto rowBytes = static_cast<std::size_t>((width * 3 + 3) & ~3);
    Bytes pixels;
    for (int y = height - 1; y >= 0; --y) {
        Bytes row;
        for (int x = 0; x < width; ++x) {
            const Rgb c = pixel(x, y);
            put(row, {c.b, c.g, c.r});
        }
        row.resize(rowBytes);
        put(pixels, row);
    }
    return asString(bmp({.width = width, .height = height, .pixels = pixels}));
}

std::string makeWav(int milliseconds, int frequency) {
    constexpr int kRate = 22050;
    const int frames = kRate * milliseconds / 1000;
    Bytes samples;
    for (int i = 0; i < frames; ++i) {
        const double t = static_cast<double>(i) / kRate;
        const auto sample = static_cast<std::int16_t>(12000.0 * std::sin(2.0 * M_PI * frequency * t));
        putLE(samples, static_cast<std::uint16_t>(sample), 2);
    }
    return asString(sizedRiffWave({formatChunk({.rate = kRate, .bits = 16}), waveChunk("data", samples)}));
}

std::string makeMidi(int milliseconds) {
    // 96 ticks a quarter note at 120 beats a minute: 5.2 ms a tick.  Notes
    // of 100 ms each, until the length is filled.
    Bytes track = tempo(500000);
    put(track, {0x00, 0xC0, 0x00});   // piano
    const int notes = std::max(1, milliseconds / 100);
    for (int n = 0; n < notes; ++n) {
        const auto key = static_cast<std::uint8_t>(60 + (n % 8));
        put(track, {0x00, 0x90, key, 0x60});
        put(track, {0x13, 0x80, key, 0x40});   // 19 ticks later, off
    }
    return asString(midi(0, 1, {ended(track)}));
}

std::string makeFreezingMidi() {
    // A tempo event that says it is 10 bytes long: the synthesizer reads 3,
    // then takes the rest as a system exclusive event of a negative length.
    return asString(hex("4d546864 00000006 0000 0001 01e0 4d54726b 00000012"
                        "00 ff 51 0a 07 a1 20 00 f0 8f ff ff ff 79 00 ff 2f 00"));
}

}  // namespace wintest
