// Small asset files made on the spot, each a good file of its kind, for a
// test to load as it is or to damage first.
#pragma once

#include <functional>
#include <string>

#include "image.h"

namespace wintest {

// 24-bit BMP; pixel(x, y) gives each pixel, y down from the top.
std::string makeBmp(int width, int height, const std::function<Rgb(int, int)>& pixel);
// 16-bit mono PCM WAV of a tone.
std::string makeWav(int milliseconds, int frequency = 440);
// Standard MIDI file, format 0, a few notes lasting about that long.
std::string makeMidi(int milliseconds);
// 40 bytes of a tune whose tempo event claims 10 bytes: the synthesizer
// reads 3 and takes the other 7 as a system-exclusive event of negative
// length, which sends it back onto itself for good as it loads the tune.
std::string makeFreezingMidi();

}  // namespace wintest
