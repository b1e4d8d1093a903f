// Inside of the SDL2 kit: sounds and music (sdl_sound.cpp).
#pragma once

#include <cstdint>
#include <vector>

#include "sdl_owned.h"

namespace kit {

struct State;

// A sound with its own run of mixer channels, played in turn.
struct Sound {
    std::vector<std::uint8_t> samples;  // at the mixer's format; the chunk plays from them
    ChunkPtr chunk;
    int firstChannel = 0;
    int voices = 0;
    int nextVoice = 0;
};

void startSound(State& kit);
void stopSound(State& kit);

}  // namespace kit
