// In the test program a blocked ramp stays blocked until the level is rebuilt.
#include <gtest/gtest.h>

#include <vector>

#include "game.h"
#include "harness.h"
#include "game_run.h"

namespace {

TEST(TestBuildRampBlocking, NeverReopens) {
    struct Case {
        const char* what;
        int32_t ramp, offset, obstruction, blocked;
    };
    const Case cases[] = {
        {"up-left, block to its right", TileRampUpLeft, neighbourRight, TileBlock, TileRampUpLeftBlocked},
        {"up-left, open switch up-right", TileRampUpLeft, neighbourUpRight, TileSwitchAOpen, TileRampUpLeftBlocked},
        {"up-right, spawner to its left", TileRampUpRight, neighbourLeft, TileSpawner, TileRampUpRightBlocked},
        {"up-right, solid up-left", TileRampUpRight, neighbourUpLeft, TileSolid, TileRampUpRightBlocked},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        resetModuleForTest();
        clearBoardAndSlots();
        constexpr int32_t e = 300;
        board[e] = c.ramp;
        board[e + c.offset] = c.obstruction;
        rampBlockingStep();
        EXPECT_EQ(board[e], c.blocked);
        board[e + c.offset] = TileEmpty;  // cleared, by a click or a blast
        for (int frame = 0; frame < 3; ++frame) rampBlockingStep();
        EXPECT_EQ(board[e], c.blocked);
    }
    // A blocked ramp with nothing around it was blocked before: it stays.
    resetModuleForTest();
    clearBoardAndSlots();
    board[300] = TileRampUpLeftBlocked;
    board[400] = TileRampUpRightBlocked;
    rampBlockingStep();
    EXPECT_EQ(board[300], TileRampUpLeftBlocked);
    EXPECT_EQ(board[400], TileRampUpRightBlocked);
}

TEST(TestBuildRampBlocking, TestLevel) {
    resetModuleForTest();
    resetLevel();
    const std::vector<int32_t> built(board, board + Build::boardSize);
    rampBlockingStep();
    EXPECT_EQ(std::vector<int32_t>(board, board + Build::boardSize), built)
        << "no ramp of the test level is obstructed at the start";

    // Hardening the ghost block up-right of the up-left ramp at stored (4, 6).
    board[3 * boardColumns + 7] = TileSolid;
    rampBlockingStep();
    EXPECT_EQ(board[4 * boardColumns + 6], TileRampUpLeftBlocked);
    board[3 * boardColumns + 7] = TileGhost;
    rampBlockingStep();
    EXPECT_EQ(board[4 * boardColumns + 6], TileRampUpLeftBlocked);
    resetLevel();
    EXPECT_EQ(board[4 * boardColumns + 6], TileRampUpLeft) << "until the level is rebuilt";
}

}  // namespace
