// The test program: an earlier revision of the rules on a smaller test level
// with debug readouts.  Everything not named here plays as in the release
// program (release_rules.h).
#pragma once

#include "../tiles.h"

// Holds only static constexpr members, so every rule here is a compile-time constant read through
// the type name, with no object ever needed.
struct TestRules {
    static constexpr const char* caption = "test";
    static constexpr int32_t boardRows = 25;
    // With boardColumns at 34, 25 rows make 25 × 34 = 850 cells, the exact length of level below.
    // Its initialiser fills elements in order, so a row missing a code would shift every later row
    // by one, and a row with an extra code could push the total past 850, which does not compile.
    static constexpr int32_t boardSize = boardRows * boardColumns;  // 850

    // The test sheet has 8 rows: no inner-corner overlays (cells 240 and on).
    static constexpr int32_t sheetDown = 8;
    // The wall block starts at tileCellBase + TileWall = 120 + 14 = 134, and its overlays at 134 +
    // wallOverlayOffset = 254. That is past the last of the 30 × 8 cells, which are numbered 0 to
    // 239.
    static constexpr int32_t sheetCells = sheetColumns * sheetDown;  // 240

    // This revision knows no ceiling corners.
    static constexpr int32_t wallJoinCodes[] = {TileRampUpLeft, TileRampUpRight,
                                                TileRampUpLeftBlocked, TileRampUpRightBlocked};
    static constexpr int32_t overlayStopCodes[] = {TileWall};
    // Horizontal strips: no wall above or below, and the left cell not joined.
    static constexpr bool stripTestsLeftNeighbour = true;

    // Once blocked, a ramp stays blocked until a restart.
    static constexpr bool rampsUnblock = false;
    // A restart keeps the slots' ramp moves.
    static constexpr bool restartClearsMovement = false;
    // Five debug readouts at the top of the window.
    static constexpr bool debugReadouts = true;

    // Two-letter aliases keep each row of level lined up in 34 columns. The bare codes that remain
    // follow tiles.h: 4 is TileGhost, 8 TileSwitchBOpen and 9 TileSwitchAClosed.
    static constexpr int32_t WL = TileWall, RL = TileRampUpLeft, RR = TileRampUpRight,
                             SB = TileSwitchBClosed, BM = TileBomb, SP = TileSpawner;
    // Row-major like the board, so the code at column c of row r sits at index r × 34 + c: the RL
    // at column 3 of row 3 is element 105. Rows 20 to 23 are walls from edge to edge, and row 24
    // is all empty.
    static constexpr int32_t level[boardSize] = {
        WL, WL,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0, WL, WL, WL, WL, WL, WL, WL, WL, WL, WL, WL, WL, WL, WL, WL, WL, WL, WL, WL, WL, WL,  // 0
        WL, WL,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0, WL, WL, WL, WL, WL, WL, WL, WL, WL, WL, WL, WL, WL, WL, WL, WL, WL, WL, WL, WL, WL,  // 1
        WL, WL,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0, SP, SP, SP, SP, SP, SP, SP, WL, WL, WL, WL, WL, WL, WL, WL, WL, WL, WL, WL, WL, WL,  // 2
        WL, WL, WL, RL,  0,  4,  0,  4,  0,  4,  0, RR, WL, WL, WL, WL, WL, WL, WL, WL, WL, WL, WL, WL, WL, WL, WL, WL, WL, WL, WL, WL, WL, WL,  // 3
        WL, WL, WL, WL, WL, WL, RL,  0,  0,  4, RR, WL, WL, WL, WL, WL, WL, WL,  0,  0,  0,  0, WL, WL, WL, WL, WL, WL, WL, WL, WL, WL, WL, WL,  // 4
        WL, WL,  0, WL, WL, WL, WL, WL,  4, WL, WL, WL,  9,  8, SB, WL, WL, WL,  0,  0, WL,  0, WL, WL, WL, WL, WL, WL, WL, WL, WL, WL, WL, WL,  // 5
        WL, WL,  0,  0,  0,  0, WL, WL,  0, WL, WL, WL, WL, BM, WL,  0,  0,  0,  0, WL, WL,  0, WL, WL, WL, WL, WL, WL, WL, WL, WL, WL, WL, WL,  // 6
        WL, WL, RL,  0,  0,  0, WL, WL,  0, WL, WL, WL, WL, WL, WL,  0,  0, WL, WL, WL, WL,  0, WL, WL, WL, WL, WL, WL, WL, WL, WL, WL, WL, WL,  // 7
        WL, WL, WL, RL,  0,  0,  4,  0,  0,  0,  0,  0, WL, WL,  0,  0,  4, WL, WL, WL, WL,  0,  0,  0,  0,  0,  0, WL, WL, WL, WL, WL, WL, WL,  // 8
        WL, WL, WL, WL, RL,  0,  4,  0,  0, RR, RL,  0, WL, WL,  0, WL, WL, WL, WL, WL, WL,  0, WL, WL, WL, WL,  0, WL, WL, WL, WL, WL, WL, WL,  // 9
        WL, WL, WL, WL, WL, RL,  4,  0, RR, WL, WL,  0,  0,  0,  0, WL, WL, WL, WL, WL, WL,  0, WL, WL, WL, WL,  0, WL, WL, WL, WL, WL, WL, WL,  // 10
        WL, WL, WL, WL, WL, WL, WL, WL, WL, WL, WL,  0,  0,  4, WL, WL, WL, WL, WL, WL, WL,  0, WL, WL, WL, WL,  0, WL, WL, WL, WL, WL, WL, WL,  // 11
        WL, WL, WL, WL, WL, WL, WL, WL, WL, WL, WL, RL,  0,  4, WL, WL, WL, WL, WL, WL,  0,  0,  0, WL,  0,  0,  0,  0,  0,  0,  0, WL, WL, WL,  // 12
        WL, WL, WL, WL, WL, WL, WL, WL, WL, WL, WL, WL, RL,  4, WL, WL, WL, WL, WL, WL,  0,  0,  0, WL, WL, WL,  0, WL, WL, WL, WL, WL, WL, WL,  // 13
        WL, WL,  0,  0,  0, WL, WL, WL, WL, WL, WL, WL, WL,  4, WL, WL, WL, WL, WL, WL,  0,  0,  0, WL, WL, WL,  0, WL, WL, WL, WL, WL, WL, WL,  // 14
        WL, WL,  0, WL, WL, WL, WL, WL, WL, WL, WL, WL, WL,  0, WL, WL, WL, WL, WL, WL,  0,  0,  0, WL, WL, WL,  0, WL, WL, WL, WL, WL, WL, WL,  // 15
        WL, WL,  0, WL, WL, WL, WL, WL, WL, WL, WL, WL, WL,  0,  0,  0,  0, WL, WL, WL,  0, WL, WL, WL, WL, WL,  0, WL, WL, WL, WL, WL, WL, WL,  // 16
        WL, WL,  0, WL, WL, WL, WL, WL, WL, WL, WL,  0,  0,  0,  0,  0,  0,  0, WL, WL,  0, WL, WL, WL, WL, WL, WL, WL, WL, WL, WL, WL, WL, WL,  // 17
        WL, WL,  0,  0, WL, WL, WL, WL, WL,  0,  0,  0,  0,  0,  0, SP, WL,  0,  0,  0,  0, WL, WL, WL, WL, WL, WL, WL, WL, WL, WL, WL, WL, WL,  // 18
        WL, WL,  0,  0,  0,  0,  0,  0,  0,  0,  0, SP, WL, WL, WL, WL, WL,  0,  0,  0,  0, WL, WL, WL, WL, WL, WL, WL, WL, WL, WL, WL, WL, WL,  // 19
        WL, WL, WL, WL, WL, WL, WL, WL, WL, WL, WL, WL, WL, WL, WL, WL, WL, WL, WL, WL, WL, WL, WL, WL, WL, WL, WL, WL, WL, WL, WL, WL, WL, WL,  // 20
        WL, WL, WL, WL, WL, WL, WL, WL, WL, WL, WL, WL, WL, WL, WL, WL, WL, WL, WL, WL, WL, WL, WL, WL, WL, WL, WL, WL, WL, WL, WL, WL, WL, WL,  // 21
        WL, WL, WL, WL, WL, WL, WL, WL, WL, WL, WL, WL, WL, WL, WL, WL, WL, WL, WL, WL, WL, WL, WL, WL, WL, WL, WL, WL, WL, WL, WL, WL, WL, WL,  // 22
        WL, WL, WL, WL, WL, WL, WL, WL, WL, WL, WL, WL, WL, WL, WL, WL, WL, WL, WL, WL, WL, WL, WL, WL, WL, WL, WL, WL, WL, WL, WL, WL, WL, WL,  // 23
         0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  // 24
    };

    // Cell units in StartSlot field order (kind, column, row, dir, fall): this entry places a hero
    // at column 1 of row 0, with dir and fall both 0.
    static constexpr StartSlot startSlots[] = {
        {KindHero, 1, 0, 0, 0},  // slot 0, alone, facing right
    };
};
