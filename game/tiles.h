// Tile codes, object kinds and tuning constants shared by both programs.
#pragma once

#include <cstdint>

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
constexpr int32_t cellSize = 20;
constexpr int32_t alignEdge = 18;
constexpr int32_t walkSpeed = 2;
constexpr int32_t fallFrames = 5;
constexpr int32_t bumpFar = 5;
constexpr int32_t bumpNear = 2;
constexpr int32_t hitWidth = 16;
constexpr int32_t animPeriodMax = 4;

// One slot in the start table of a level, in cell units.
struct StartSlot {
    int32_t kind, column, row, dir, fall;
};
