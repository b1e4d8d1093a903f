// The game module: all of its state (static storage, int32 only) and the
// frame steps that change it.  Both programs compile this same code; build.h
// says which rule revision it plays by.
#pragma once

#include <cstdint>

#include "build.h"
#include "tiles.h"

// --- the board ---
// Row-major tile codes, 34 per row.  Screen cell (r, k) is element
// r * 34 + k + 1, so neighbours are element arithmetic (left -1, right +1,
// up -34, down +34) and a row's last cell neighbours the next row's first.
extern int32_t board[Build::boardSize];

// Element e of the board, or NoTile when e lies outside the array.
int32_t boardAt(int64_t element);
// Writes element e; does nothing outside the array.
void setBoardAt(int64_t element, int32_t code);
// The element shown at screen cell (r, k).
inline int64_t cellElement(int64_t r, int64_t k) { return r * boardColumns + k + 1; }
// The tile code of screen cell (r, k), NoTile outside the board.
inline int32_t cellAt(int64_t r, int64_t k) { return boardAt(cellElement(r, k)); }

// Tile classes.
bool isPassable(int32_t code);   // 0, 4, 7, 8
bool isClear(int32_t code);      // 0, 4: nothing obstructs a ramp

// --- the object slots: nine parallel arrays ---
extern int32_t objKind[slotCount];
extern int32_t objX[slotCount];
extern int32_t objY[slotCount];
extern int32_t objDir[slotCount];            // 0 right, 1 left
extern int32_t objPhase[slotCount];
extern int32_t objFall[slotCount];
extern int32_t objSlashState[slotCount];     // moves over a TileRampUpRight
extern int32_t objBob[slotCount];
extern int32_t objBackslashState[slotCount]; // moves over a TileRampUpLeft

// --- state values ---
extern int32_t fallStep;
extern int32_t animPhase;
extern int32_t animCounter;
extern int32_t slowStep;
extern int32_t wallPiece;
extern int32_t switchState;
extern int32_t blastTimer;
extern int32_t hitSoundState;
extern int32_t mouseCol;
extern int32_t mouseRow;
extern int32_t rowIndex;
extern int32_t colIndex;
extern int32_t objIndex;
extern int32_t launchCount;
extern int32_t lastFrameTime;

// --- handles made at start-up ---
extern int32_t backgroundImage;
extern int32_t clickSound;
extern int32_t hitSound;
extern int32_t textColor;
extern int32_t sprites[Build::sheetCells];

// --- level ---
// Rebuilds the board and sets every slot's kind, place, facing and fall as
// the level starts; every other value carries over.
void resetLevel();

// --- launch counter ---
void loadLaunchCount();
void saveLaunchCount();

// --- the steps of one frame, in frame order ---
void pictureBackground();       // 1
void pictureBoard();            // 2
void pictureObjects();          // 3
void floorAndRampEntryCheck();  // 4
void rampMotionStep();          // 5
void walkingStep();             // 6
void fallingStep();             // 7
void wallBumpStep();            // 8
void rampBlockingStep();        // 9
void heroHitStep();             // 10
void hitSoundStep();            // 10
void switchSwapStep();          // 11
void blastStep();               // 12
void mouseActionStep();         // 13
void restartStep();             // 14
void textFaceStep();            // 15
void animationCountersStep();   // 16
void readoutStep();             // 17
void mouseCellStep();           // 18
// The test program's five debug readouts, its readout step (test_build/).
void printDebugReadouts();
// 19, the end-of-frame step, and the order of all 19 live in the frame loop
// (shell.cpp).
