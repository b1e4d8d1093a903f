// Tile codes, object kinds and tuning constants shared by both programs.
#pragma once

#include <cstdint>

#include "kit.h"

// --- tile codes ---
// Passable: 0, 4, 7, 8.  Ramps: 18, 19.  Every other code is solid.
constexpr int32_t TileEmpty = 0;
constexpr int32_t TileBlock = 2;
constexpr int32_t TileGoal = 3;
constexpr int32_t TileGhost = 4;
constexpr int32_t TileSolid = 6;
constexpr int32_t TileSwitchAOpen = 7;
constexpr int32_t TileSwitchBOpen = 8;
constexpr int32_t TileSwitchAClosed = 9;
constexpr int32_t TileSwitchBClosed = 10;
constexpr int32_t TileBomb = 11;
constexpr int32_t TileBlast = 12;
constexpr int32_t TileSpawner = 13;
constexpr int32_t TileWall = 14;
constexpr int32_t TileRampUpLeft = 18;
constexpr int32_t TileRampUpRight = 19;
constexpr int32_t TileRampUpLeftBlocked = 20;
constexpr int32_t TileRampUpRightBlocked = 21;

// What a read outside the board array yields: equal to no tile code.
constexpr int32_t NoTile = -1;

// --- object kinds ---
constexpr int32_t KindNone = 0;
constexpr int32_t KindHero = 1;
constexpr int32_t KindWalker = 2;
constexpr int32_t KindFastWalker = 3;
constexpr int32_t KindSlowWalker = 5;
constexpr int32_t KindWalkerB = 6;
constexpr int32_t KindFastWalkerB = 7;
constexpr int32_t KindSlowWalkerB = 8;
constexpr int32_t KindSlowWalkerC = 10;
constexpr int32_t KindWalkerC = 12;
constexpr int32_t KindSpawned = 13;
constexpr int32_t KindHeroHit = 15;
constexpr int32_t KindHeroHome = 17;

// --- tuning ---
constexpr int32_t slotCount = 201;
constexpr int32_t boardColumns = 34;
constexpr int32_t cellSize = kScreenCell;  // a board cell is a cell of the screen
constexpr int32_t alignEdge = 18;
constexpr int32_t walkSpeed = 2;
constexpr int32_t fallFrames = 5;
constexpr int32_t bumpFar = 5;
constexpr int32_t bumpNear = 2;
constexpr int32_t hitWidth = 16;
constexpr int32_t animPeriodMax = 4;

// --- neighbours on the board, as element offsets ---
// The board is row-major, boardColumns elements a row (game.h).
constexpr int32_t neighbourLeft = -1;
constexpr int32_t neighbourRight = 1;
constexpr int32_t neighbourUp = -boardColumns;
constexpr int32_t neighbourDown = boardColumns;
constexpr int32_t neighbourUpLeft = neighbourUp + neighbourLeft;
constexpr int32_t neighbourUpRight = neighbourUp + neighbourRight;
constexpr int32_t neighbourDownLeft = neighbourDown + neighbourLeft;
constexpr int32_t neighbourDownRight = neighbourDown + neighbourRight;

// --- the sprite sheet ---
// Rows of sheetColumns cells.  The first four rows hold the objects: an
// object's cell is its kind, one row on in the second animation phase and two
// rows on facing left.  The tiles follow: a tile's cell is tileCellBase plus
// its code, one row on in the second phase.  The wall code's own cell starts
// the wall block (autotiler.h): four rows of pieces, then a row of overlays.
constexpr int32_t sheetColumns = 30;
constexpr int32_t animPhaseCells = sheetColumns;
constexpr int32_t facingLeftCells = 2 * sheetColumns;
constexpr int32_t tileCellBase = 4 * sheetColumns;  // 120
// From the wall block's first cell to its first inner-corner overlay.
constexpr int32_t wallOverlayOffset = 4 * sheetColumns;

// One slot in the start table of a level, in cell units.
struct StartSlot {
    int32_t kind, column, row, dir, fall;
};
