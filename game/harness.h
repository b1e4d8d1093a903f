// What the suite and the benchmarks call beyond what the two programs use:
// putting the module back to its start, the start-up's loads on their own,
// and the frame's steps in the groups the benchmarks time.  The game code
// that defines these includes this header; nothing else in the programs does.
#pragma once

#include "game.h"

// Every module value back to its program-start value, as if the program had
// just been loaded.  For tests that run gameMain more than once.
void resetModuleForTest();
// The same for everything but what start-up loaded (the image, sound and
// sheet handles and the text colour), which stays as it is: a benchmark loads
// once and then starts the level again and again.
void resetModuleKeepingLoads();

// The start-up once the kit has started, as gameMain runs it: the draw
// target, the background and sounds, the level music, the level, the text
// colour and font, and the sprite sheet, in this order.
void loadStartUp();

// The frame's steps, grouped; runFrameSteps runs the groups in frame order.
void pictureSteps();     // steps 1 to 3
void objectRuleSteps();  // steps 4 to 10, from the floor check to the hit sound
void runFrameSteps();    // steps 1 to 18: everything before the end-of-frame step

// The end-of-frame step's pacing: at least 16 ms from the end of the last
// call's sleep.
void waitFrame();
