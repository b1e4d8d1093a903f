// What the frame benchmarks share: loading as the program does, and the
// frame's steps grouped the way the benchmarks time them.  Works with either
// kit; the kit must have been started first.
#pragma once

#include <algorithm>
#include <cstdint>
#include <iterator>

#include "game.h"
#include "kit.h"

namespace bench {

// The loads of the program's start-up, in its order, reading the assets from
// the working folder.  The music is left out: a tune playing would only add
// the mixer thread's work to the figures of the frame.  False when the
// background or the sprite sheet did not load, since the picture would then
// draw (almost) nothing.
inline bool loadLikeTheGame() {
    resetModuleForTest();
    SelectDrawTarget(kBackBuffer);
    backgroundImage = OpenGraphFile("haikei1.bmp", 0);
    clickSound = OpenSoundFile("pi08.wav", 3, -1);
    hitSound = OpenSoundFile("puu79_a.wav", 3, -1);
    resetLevel();
    textColor = PackColor(255, 255, 255);
    ResizeDefaultFont(15);
    SliceGraphFile("vobbin20.bmp", Build::sheetCells, Build::sheetAcross, Build::sheetDown, cellSize,
                   cellSize, sprites, 0);
    return backgroundImage != -1 && sprites[0] != -1;
}

// Puts the game back at the start of the release level with everything but
// the loaded handles at its program-start value, so that each benchmark
// begins from the same state whatever ran before it.
inline void startLevel() {
    const int32_t background = backgroundImage, click = clickSound, hit = hitSound, color = textColor;
    int32_t sheet[Build::sheetCells];
    std::copy(std::begin(sprites), std::end(sprites), sheet);
    resetModuleForTest();
    backgroundImage = background;
    clickSound = click;
    hitSound = hit;
    textColor = color;
    std::copy(std::begin(sheet), std::end(sheet), sprites);
    resetLevel();
}

// Steps 1 to 3.
inline void pictureSteps() {
    pictureBackground();
    pictureBoard();
    pictureObjects();
}

// Steps 4 to 10: the object rules, from the floor check to the hit sound.
inline void ruleSteps() {
    floorAndRampEntryCheck();
    rampMotionStep();
    walkingStep();
    fallingStep();
    wallBumpStep();
    rampBlockingStep();
    heroHitStep();
    hitSoundStep();
}

// Steps 1 to 18 in frame order: everything a frame does before its
// end-of-frame step.
inline void frameSteps() {
    pictureSteps();
    ruleSteps();
    switchSwapStep();
    blastStep();
    mouseActionStep();
    restartStep();
    textFaceStep();
    animationCountersStep();
    readoutStep();
    mouseCellStep();
}

}  // namespace bench
