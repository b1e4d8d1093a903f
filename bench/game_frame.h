// What the frame benchmarks share: loading as the program does, and starting
// the level afresh before each benchmark.  The frame's steps and their groups
// are the game's own (harness.h).  Works with either kit; the kit must have
// been started first.
#pragma once

#include "game.h"
#include "harness.h"
#include "kit.h"

namespace bench {

// The program's start-up loads, reading the assets from the working folder.
// The level music is stopped again at once: a tune playing would only add
// the mixer thread's work to the figures of the frame.  False when the
// background or the sprite sheet did not load, since the picture would then
// draw (almost) nothing.
inline bool loadLikeTheGame() {
    resetModuleForTest();
    loadStartUp();
    HaltMusic();
    return backgroundImage != -1 && sprites[0] != -1;
}

// Puts the game back at the start of the release level with everything but
// what was loaded at its program-start value, so that each benchmark begins
// from the same state whatever ran before it.
inline void startLevel() {
    resetModuleKeepingLoads();
    resetLevel();
}

}  // namespace bench
