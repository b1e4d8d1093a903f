// What makes the release program the release program: its caption, board
// size, sheet, level and the rule revisions it plays by.  The test program's
// counterpart is test_build/test_rules.h; the shared code reads whichever
// one build.h selects.
#pragma once

#include "tiles.h"

// Ceiling corner pieces exist in the release revision only.
constexpr int32_t TileCornerRight = 22;
constexpr int32_t TileCornerLeft = 23;

struct ReleaseRules {
    static constexpr const char* caption = "Quillobe";
    static constexpr int32_t boardRows = 26;
    static constexpr int32_t boardSize = boardRows * boardColumns;  // 884

    // The sprite sheet: 9 rows of sheetColumns cells (tiles.h), the last
    // row holding the inner-corner overlays.
    static constexpr int32_t sheetDown = 9;
    static constexpr int32_t sheetCells = sheetColumns * sheetDown;  // 270

    // Wall autotiler: neighbours that join a wall like a wall.
    static constexpr int32_t wallJoinCodes[] = {TileRampUpLeft, TileRampUpRight,
                                                TileRampUpLeftBlocked, TileRampUpRightBlocked,
                                                TileCornerRight, TileCornerLeft};
    // A diagonal holding one of these fills an inner corner: no overlay there.
    static constexpr int32_t overlayStopCodes[] = {TileWall, TileCornerRight, TileCornerLeft};
    // Horizontal strips: both the cell above and the one below are open.
    static constexpr bool stripTestsLeftNeighbour = false;

    // A blocked ramp whose cells are clear again opens again.
    static constexpr bool rampsUnblock = true;
    // A restart puts every slot at rest (ramp moves and falls forgotten).
    static constexpr bool restartClearsMovement = true;
    // The tile code under the mouse, rather than the five debug readouts.
    static constexpr bool debugReadouts = false;

    // Short names so that the level reads as a picture.
    static constexpr int32_t WL = TileWall, RL = TileRampUpLeft,
                             RR = TileRampUpRight, CR = TileCornerRight, CL = TileCornerLeft;
    // The level as stored: one line per stored row.  Screen cell (r, k) is
    // element r * 34 + k + 1, so each line starts with the last cell of the
    // screen row above.
    static constexpr int32_t level[boardSize] = {
        WL, WL, WL, WL, WL, WL, WL, WL, WL, WL, WL, WL, WL, WL, WL, WL, WL, WL, WL, WL, WL, WL, WL, WL, WL, WL, WL, WL, WL, WL, WL, WL, WL, WL,  // 0
        WL, WL, WL, WL, WL, WL, WL, WL, WL, WL, CL,  0,  0,  0, CR, WL, WL, WL, WL, WL, WL, WL, WL, WL, WL, WL, WL, WL, WL, WL, WL, WL, WL, WL,  // 1
        WL, WL, WL, WL, WL, WL, WL, WL, WL, CL,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0, CR, WL, WL, WL, WL, WL, WL, WL, WL, WL, WL, WL, WL,  // 2
        WL, WL,  0,  0,  2,  0,  0,  0,  0,  0,  0, RR, WL, RL,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0, CR, WL, WL, WL, WL, WL,  // 3
        WL, WL, WL, WL, RL,  0,  0,  0,  0,  0, RR, WL, WL, WL, WL, RL,  0,  0,  0,  0,  0,  0,  0, RR, WL, WL, RL,  0,  0, WL, WL, WL, WL, WL,  // 4
        WL, WL, WL, WL, WL, WL, WL, WL,  2, WL, WL, WL, WL, WL, WL, WL, WL, RL,  2,  2,  2, WL, WL, WL, WL, WL, WL,  0,  0, WL, WL, WL, WL, WL,  // 5
        WL, WL, WL, WL, WL, WL, WL, WL,  0, WL, WL, WL, WL, WL, WL, WL, WL, WL, RL,  0,  0, CR, WL, WL, WL, WL, WL,  0,  0, WL, WL, WL, WL, WL,  // 6
        WL, WL, WL, WL, WL, WL, WL, WL,  0, WL, WL, WL, WL, WL, WL, WL, WL, WL, WL,  0,  0,  0,  0, CR, WL,  0,  0,  0, RR, WL, WL, WL, WL, WL,  // 7
        WL, WL, WL, WL, WL, CL,  0,  0,  0,  0,  2, CR, WL, WL, WL, WL, WL, WL, WL,  0,  0,  0,  0,  0,  0,  0, RR, WL, WL, WL, WL, WL, WL, WL,  // 8
        WL, WL, WL,  0,  2,  0,  0,  0,  0,  0,  2,  0, CR, WL, CL,  0,  0,  0,  0,  0,  0, RR, WL, WL, RL,  2, WL, WL, WL, WL, WL, WL, WL, WL,  // 9
        WL, WL, WL,  0, WL, WL, RL,  0, RR, WL, WL,  0,  0,  0,  0,  0,  0,  0, RR, WL,  2, WL, WL, WL, WL,  0, WL, WL, WL, WL, WL, WL, WL, WL,  // 10
        WL, WL, WL,  0, WL, WL, WL, WL, WL, WL, CL,  0,  0,  0,  0,  0, RR, WL, WL, WL,  0,  0, WL, WL, WL,  0,  0, CR, WL, WL, WL, WL, WL, WL,  // 11
        WL, WL, WL,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0, RR, WL, WL, WL, WL, WL, WL, RL,  0, WL, WL, WL, WL,  0,  0,  0,  0,  0,  2, WL, WL,  // 12
        WL, WL, WL, WL, WL, WL, WL, RL,  0,  0, RR, WL, WL, WL, WL, WL, WL, WL, WL, WL, WL,  0,  0,  0,  0,  0,  0, RR, WL, WL, WL,  0, WL, WL,  // 13
        WL, WL, WL, WL, WL, WL, WL, WL,  0,  0, WL, WL, WL, WL, CL,  0,  0,  0,  0,  0,  0,  0,  0, RR, WL, WL, WL, WL, WL, WL,  0,  0, WL, WL,  // 14
        WL, WL, WL, WL, WL, WL, WL, CL,  0,  0, WL, WL, WL, CL,  0,  0, RR, WL,  2,  2,  2, RR, WL, WL, WL, WL, WL, WL,  0,  0,  0, WL, WL, WL,  // 15
        WL, WL,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0, RR, WL, WL,  0,  0, RR, WL, WL,  0,  0,  0,  0,  0,  0, WL, WL, WL, WL, WL,  // 16
        WL, WL,  0, WL, WL, RL,  0,  0, WL, WL, WL, WL, WL, WL, WL, WL, WL, WL,  0,  0, WL, WL,  0,  0, WL, WL, WL, WL, WL, WL, WL, WL, WL, WL,  // 17
        WL, WL,  0, WL, WL, WL, RL,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  2,  0,  0,  0,  0,  0, WL, WL, WL, WL,  // 18
        WL, WL,  0,  0,  0, WL, WL, WL, WL, WL, WL, WL, WL, WL, WL, WL, WL, WL, WL, WL, WL, WL, WL, WL, WL, WL,  0,  0,  0, RR, WL, WL, WL, WL,  // 19
        WL, WL, WL, WL,  0, WL, WL, WL, WL, WL, WL, WL, WL, WL, WL, WL, WL, WL, WL, WL, WL, WL,  0,  0,  0,  0,  0, RR, WL, WL, WL, WL, WL, WL,  // 20
        WL, WL, WL, WL,  0,  0,  0,  0,  0, WL, WL, WL, WL, WL, WL,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0, WL, WL, WL, WL, WL, WL, WL, WL, WL,  // 21
        WL, WL, WL, WL, WL, WL, WL, WL,  0,  0,  0,  0,  0,  0,  0,  0, RR, WL, WL, WL, WL, WL, WL, RL,  0,  0,  0,  0,  0,  3, WL, WL, WL, WL,  // 22
        WL, WL, WL, WL, WL, WL, WL, WL, WL, WL, WL, WL, WL, WL, WL, WL, WL, WL, WL, WL, WL, WL, WL, WL, WL, WL, WL, WL, WL, WL, WL, WL, WL, WL,  // 23
        WL, WL, WL, WL, WL, WL, WL, WL, WL, WL, WL, WL, WL, WL, WL, WL, WL, WL, WL, WL, WL, WL, WL, WL, WL, WL, WL, WL, WL, WL, WL, WL, WL, WL,  // 24
         0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  // 25
    };

    static constexpr StartSlot startSlots[] = {
        {KindHero, 2, 3, 0, 0},     // slot 0, facing right
        {KindWalker, 23, 3, 1, 0},  // slot 1, facing left
    };  // every later slot: KindNone at (0, 0)
};
