// The test program's restart: the level is rebuilt but the slots keep their
// ramp moves, and a click in the restart frame still requests its swap.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <map>
#include <string>

#include "game.h"
#include "game_run.h"

namespace {

using scripted::FrameInput;
TEST(TestBuildRestart, KeepsRampMovesButRebuildsPositionsAndFalls) {
    GameRun run;
    std::map<int, std::array<int32_t, 9>> slot;
    // A free slot caught in the middle of a ramp move: with its remainder 7
    // (no key, no move end) the ramp pass leaves these values as they are.
    run.setup = [] {
        placeObject(3, KindNone, 7, 0, 0);
        objPhase[3] = -7;
        objFall[3] = 2;
        objSlashState[3] = 1;
        objBob[3] = 5;
        objBackslashState[3] = -2;
    };
    run.afterFrame = [&](int frame) {
        slot[frame] = {objKind[3], objX[3],          objY[3],   objDir[3],           objPhase[3],
                       objFall[3], objSlashState[3], objBob[3], objBackslashState[3]};
    };
    run.input = {over(1, 1, 0, true)};
    ASSERT_EQ(run.run(), 0);

    // kind, x, y, dir from the start table; fall 0; the four move fields kept.
    EXPECT_EQ(slot[1], (std::array<int32_t, 9>{KindNone, 0, 0, 0, -7, 0, 1, 5, -2}));
    EXPECT_EQ(objX[0], 20);
    EXPECT_EQ(objY[0], 0);
    EXPECT_EQ(scripted::callsOf("StartMusicFile", 1),
              std::vector<std::string>{"\"FIELD2_D.MID\",1"});
}

TEST(TestBuildRestart, SwitchClickInTheRestartFrameFlipsTheFreshLevel) {
    // The test level's switch blocks: screen cells (5, 11), (5, 12), (5, 13).
    const int64_t a = cellElement(5, 11), b = cellElement(5, 12), c = cellElement(5, 13);
    ASSERT_EQ(TestRules::level[a], TileSwitchAClosed);
    ASSERT_EQ(TestRules::level[b], TileSwitchBOpen);
    ASSERT_EQ(TestRules::level[c], TileSwitchBClosed);

    GameRun run;
    std::map<int, Board> after;
    std::map<int, int32_t> state;
    run.setup = [&] {
        // The level's own switches gone, another one where the click lands.
        setBoardAt(a, TileEmpty);
        setBoardAt(b, TileEmpty);
        setBoardAt(c, TileEmpty);
        setCell(2, 5, TileSwitchAOpen);
    };
    run.afterFrame = [&](int frame) {
        after[frame] = boardNow();
        state[frame] = switchState;
    };
    run.input = {over(2, 5), over(2, 5, 1, true), over(2, 5, 1)};
    ASSERT_EQ(run.run(), 0);

    Board level{};
    std::copy(std::begin(TestRules::level), std::end(TestRules::level), level.begin());
    EXPECT_EQ(after[2], level);
    EXPECT_EQ(state[2], 1);
    Board flipped = level;
    flipped[static_cast<size_t>(a)] = TileSwitchAOpen;
    flipped[static_cast<size_t>(b)] = TileSwitchBClosed;
    flipped[static_cast<size_t>(c)] = TileSwitchBOpen;
    EXPECT_EQ(after[3], flipped);
    EXPECT_EQ(state[3], 2);
    EXPECT_EQ(scripted::callsOf("StartSound", 2).size(), 1u);
}

}  // namespace
