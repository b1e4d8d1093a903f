// The release level as built, and the board's element arithmetic.
#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "game.h"
#include "harness.h"

namespace {

// A position in the stored array, not on screen: it is element row * boardColumns + column, and
// screen column k is stored column k + 1. For example, the goal at stored (22, 29) is
// cellElement(22, 28) = 777.
struct Cell {
    int row, column;  // stored row and column
};

// The level's non-wall, non-empty cells, listed by stored row and column.
const std::map<int32_t, std::vector<Cell>> kPlacedCodes = {
    {TileBlock, {{3, 4}, {5, 8}, {5, 18}, {5, 19}, {5, 20}, {8, 10}, {9, 4}, {9, 10}, {9, 25},
                 {10, 20}, {12, 31}, {15, 18}, {15, 19}, {15, 20}, {18, 24}}},
    {TileGoal, {{22, 29}}},
    {TileRampUpLeft, {{3, 13}, {4, 4}, {4, 15}, {4, 26}, {5, 17}, {6, 18}, {9, 24}, {10, 6},
                      {12, 20}, {13, 7}, {17, 5}, {18, 6}, {22, 23}}},
    {TileRampUpRight, {{3, 11}, {4, 10}, {4, 23}, {7, 28}, {8, 26}, {9, 21}, {10, 8}, {10, 18},
                       {11, 16}, {12, 13}, {13, 10}, {13, 27}, {14, 23}, {15, 16}, {15, 21},
                       {16, 15}, {16, 20}, {19, 29}, {20, 27}, {22, 16}}},
    {TileCornerRight, {{1, 14}, {2, 21}, {3, 28}, {6, 21}, {7, 23}, {8, 11}, {9, 12}, {11, 27}}},
    {TileCornerLeft, {{1, 10}, {2, 9}, {8, 5}, {9, 14}, {11, 10}, {14, 14}, {15, 7}, {15, 13}}},
};

TEST(ReleaseLevel, HoldsExactlyTheListedCells) {
    resetModuleForTest();
    resetLevel();
    std::map<int32_t, int> counts;
    for (int32_t code : board) counts[code]++;
    // The empty cells, wall cells and listed cells together fill the whole array: 278 + 541 + 15 +
    // 1 + 13 + 20 + 8 + 8 = 884 elements, which is 26 stored rows of 34.
    EXPECT_EQ(counts[TileEmpty], 278);
    EXPECT_EQ(counts[TileWall], 541);
    for (const auto& [code, cells] : kPlacedCodes) {
        EXPECT_EQ(counts[code], static_cast<int>(cells.size())) << "code " << code;
        for (const Cell& cell : cells) {
            EXPECT_EQ(board[cell.row * boardColumns + cell.column], code)
                << "stored (" << cell.row << ", " << cell.column << ")";
        }
    }
    // The 2 is for TileEmpty and TileWall. Any code not listed would add a key to counts and fail
    // here.
    EXPECT_EQ(counts.size(), 2 + kPlacedCodes.size()) << "no other code on the board";
    // Stored row 25, below the wall rows 23 and 24, holds only empty cells.
    for (int e = 25 * boardColumns; e < 26 * boardColumns; e++) EXPECT_EQ(board[e], TileEmpty);
    for (int row : {0, 23, 24}) {
        for (int j = 0; j < boardColumns; j++) EXPECT_EQ(board[row * boardColumns + j], TileWall);
    }
    // The window is framed by walls: screen rows 0 and 23, columns 0 and 31.
    for (int k = 0; k < 32; k++) {
        // Screen cells are stored cells shifted one column left, so screen column 31 is stored
        // column 32.
        EXPECT_EQ(cellAt(0, k), TileWall);
        EXPECT_EQ(cellAt(23, k), TileWall);
    }
    for (int r = 0; r < 24; r++) {
        EXPECT_EQ(cellAt(r, 0), TileWall);
        EXPECT_EQ(cellAt(r, 31), TileWall);
    }
}

TEST(ReleaseLevel, StartTable) {
    resetModuleForTest();
    resetLevel();
    EXPECT_EQ(objKind[0], KindHero);
    EXPECT_EQ(objX[0], 40);
    EXPECT_EQ(objY[0], 60);
    EXPECT_EQ(objDir[0], 0);
    EXPECT_EQ(objKind[1], KindWalker);
    EXPECT_EQ(objX[1], 460);
    EXPECT_EQ(objY[1], 60);
    EXPECT_EQ(objDir[1], 1);
    for (int s = 2; s < slotCount; s++) {
        EXPECT_EQ(objKind[s], KindNone);
        EXPECT_EQ(objX[s], 0);
        EXPECT_EQ(objY[s], 0);
        EXPECT_EQ(objDir[s], 0);
    }
    // The hero stands on a wall with a block ahead; the goal shows at (22, 28).
    EXPECT_EQ(cellAt(3, 2), TileEmpty);
    // x 40 is screen column 2 and y 60 is screen row 3, so the hero occupies (3, 2), stands on (4,
    // 2), and has the block at (3, 3) on its right, the way objDir 0 faces.
    EXPECT_EQ(cellAt(4, 2), TileWall);
    EXPECT_EQ(cellAt(3, 3), TileBlock);
    EXPECT_EQ(cellAt(3, 1), TileEmpty);
    EXPECT_EQ(cellAt(3, 0), TileWall);
    // 777 = 22 * 34 + 28 + 1, the one-element shift that separates screen cells from stored ones.
    EXPECT_EQ(cellElement(22, 28), 777);
    EXPECT_EQ(cellAt(22, 28), TileGoal);
    EXPECT_EQ(cellAt(23, 28), TileWall);
    EXPECT_EQ(cellAt(22, 27), TileEmpty);
    // 126 = 3 * 34 + 23 + 1, for column 23, the walker's x of 460 divided by 20.
    EXPECT_EQ(cellElement(3, 23), 126);
    EXPECT_EQ(cellAt(3, 12), TileRampUpLeft);
}

TEST(Board, ElementArithmeticAndTheOutsideRule) {
    resetModuleForTest();
    resetLevel();
    EXPECT_EQ(cellElement(0, 0), 1);
    EXPECT_EQ(cellAt(0, 0), TileWall);
    // Screen column -1 of row 0 is element 0, stored (0, 0), which is still a wall. Column -2
    // reaches element -1, before the array, and that reads as NoTile.
    EXPECT_EQ(cellElement(0, -1), 0);
    EXPECT_EQ(cellAt(0, -1), TileWall);
    EXPECT_EQ(cellAt(0, -2), NoTile);
    // Column 33 wraps into the next stored row: r * 34 + 34 is stored (r + 1, 0). It is a wall up
    // to r = 23, while (24, 33) lands on stored (25, 0), which is empty.
    for (int r = 0; r <= 23; r++) EXPECT_EQ(cellAt(r, 33), TileWall) << r;
    EXPECT_EQ(cellAt(24, 33), TileEmpty);
    // The same wrap: (3, 34) and (4, 0) are both element 137.
    EXPECT_EQ(cellElement(3, 34), cellElement(4, 0));
    EXPECT_EQ(cellElement(3, 34), 137);
    EXPECT_EQ(cellAt(3, 34), TileWall);

    // One past the array, and far outside it in both directions: no tile
    // code, and writes change nothing.
    EXPECT_EQ(cellElement(25, 33), 884);
    // A copy of the whole board, used below to show that out-of-range writes leave every element
    // as it was.
    int32_t before[Build::boardSize];
    std::copy(std::begin(board), std::end(board), before);
    // 884 is one past the last element, -1 and -35 lie before the array, and the values of plus or
    // minus 2^40 are passed as 64-bit indices far outside an int32.
    for (int64_t e : {int64_t{884}, int64_t{-1}, int64_t{-35}, int64_t{1} << 40, -(int64_t{1} << 40)}) {
        EXPECT_EQ(boardAt(e), NoTile);
        setBoardAt(e, TileBlock);
    }
    EXPECT_TRUE(std::equal(std::begin(board), std::end(board), before));
    // A row and column at the ends of the int32 range still give NoTile instead of landing on a
    // board element.
    EXPECT_EQ(cellAt(INT32_MAX, INT32_MAX), NoTile);
    EXPECT_EQ(cellAt(INT32_MIN, INT32_MIN), NoTile);
    for (int32_t code : {0, 2, 3, 4, 6, 7, 8, 9, 10, 11, 12, 13, 14, 18, 19, 20, 21, 22, 23}) {
        EXPECT_NE(NoTile, code);
    }
    // An off-board read is neither passable nor clear.
    EXPECT_FALSE(isPassable(NoTile));
    EXPECT_FALSE(isClear(NoTile));
}

TEST(ReleaseLevel, ResetRebuildsBoardAndStartSlotsOnly) {
    resetModuleForTest();
    resetLevel();
    // A played board: cleared blocks, blocked ramps, walkers in later slots,
    // ramp moves under way and state values that carry over.
    board[3 * boardColumns + 4] = TileEmpty;
    // Stored (3, 13) is the up-left ramp shown at screen (3, 12). Blocking it and emptying the
    // block at stored (3, 4) shows that both are rebuilt.
    board[3 * boardColumns + 13] = TileRampUpLeftBlocked;
    board[0] = TileBlast;
    for (int s = 0; s < slotCount; s++) {
        objKind[s] = KindSpawned;
        objX[s] = 100 + s;
        objY[s] = -7;
        objDir[s] = 1;
        objFall[s] = 3;
        objPhase[s] = 5;
        objSlashState[s] = -2;
        objBob[s] = 6;
        objBackslashState[s] = 1;
    }
    switchState = 2;
    blastTimer = 40;
    hitSoundState = 3;
    animPhase = 30;
    animCounter = 3;
    slowStep = 0;
    mouseCol = 7;
    mouseRow = -2;
    objIndex = 55;

    // A second reset over played state; the fields it restores and the ones it keeps are checked
    // below.
    resetLevel();

    for (int e = 0; e < Build::boardSize; e++) ASSERT_EQ(board[e], ReleaseRules::level[e]) << e;
    EXPECT_EQ(objKind[0], KindHero);
    EXPECT_EQ(objX[1], 460);
    for (int s = 0; s < slotCount; s++) {
        // The fall counter is cleared in every slot, while phase, bob and both ramp states carry
        // over unchanged.
        EXPECT_EQ(objFall[s], 0);
        EXPECT_EQ(objPhase[s], 5);
        EXPECT_EQ(objSlashState[s], -2);
        EXPECT_EQ(objBob[s], 6);
        EXPECT_EQ(objBackslashState[s], 1);
    }
    for (int s = 2; s < slotCount; s++) {
        EXPECT_EQ(objKind[s], KindNone);
        EXPECT_EQ(objX[s], 0);
        EXPECT_EQ(objY[s], 0);
        EXPECT_EQ(objDir[s], 0);
    }
    // The switch, blast, sound, animation, mouse and objIndex globals also keep their played
    // values.
    EXPECT_EQ(switchState, 2);
    EXPECT_EQ(blastTimer, 40);
    EXPECT_EQ(hitSoundState, 3);
    EXPECT_EQ(animPhase, 30);
    EXPECT_EQ(animCounter, 3);
    EXPECT_EQ(slowStep, 0);
    EXPECT_EQ(mouseCol, 7);
    EXPECT_EQ(mouseRow, -2);
    EXPECT_EQ(objIndex, 55);
}

// Checked without resetModuleForTest or resetLevel, so the 4 is in place from program start; it
// matches the 4-pixel drops of a fall.
TEST(Module, FallStepIsKnownBeforeTheGameStarts) { EXPECT_EQ(fallStep, 4); }

}  // namespace
