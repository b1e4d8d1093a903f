// The picture: board cells, the wall autotiler, objects and the animation.
#include <gtest/gtest.h>

#include <map>

#include "autotiler.h"
#include "game.h"
#include "game_run.h"

namespace {

// The sheet cells drawn at each pixel position by the board part of the
// picture of one frame (after the background, before the 201 slots).
std::map<std::pair<int, int>, std::vector<int>> boardCells(int frame) {
    const std::vector<scripted::Blit> blits = scripted::blitsOf(frame);
    std::map<std::pair<int, int>, std::vector<int>> cells;
    for (size_t i = 0; i + slotCount < blits.size(); i++) {
        if (blits[i].sheetCell < 0) continue;  // the background
        cells[{blits[i].x, blits[i].y}].push_back(blits[i].sheetCell);
    }
    return cells;
}

std::vector<int> at(const std::map<std::pair<int, int>, std::vector<int>>& cells, int x, int y) {
    const auto found = cells.find({x, y});
    return found == cells.end() ? std::vector<int>{} : found->second;
}

GameRun withSheet() {
    GameRun game;
    game.assets = {"vobbin20.bmp"};
    return game;
}

TEST(Picture, ReleaseLevelWalls) {
    GameRun game = withSheet();
    EXPECT_EQ(game.runIdle(1), 0);
    auto cells = boardCells(1);
    // 26 rows of 34 cells but the one past the array.
    int positions = 0;
    for (const auto& entry : cells) positions += entry.first.second < 26 * 20 ? 1 : 0;
    EXPECT_EQ(positions, 883);

    // Screen row 0 has nothing above it: top edges, and strip middles over
    // the open cells below columns 10 to 12.
    for (int k = 0; k < 32; k++) {
        const int expected = (k >= 10 && k <= 12) ? 225 : 135;
        EXPECT_EQ(at(cells, 20 * k, 0).front(), expected) << "column " << k;
    }
    // (3, 0): its left neighbour is the wall ending the row above.
    EXPECT_EQ(at(cells, 0, 60), std::vector<int>{166});
    // (2, 0): walls all round, open down-right.
    EXPECT_EQ(at(cells, 0, 40), (std::vector<int>{165, 255}));
    // (4, 11): walls all round, ramps up-left and up-right.
    EXPECT_EQ(at(cells, 220, 80), (std::vector<int>{165, 256, 257}));
    // An empty cell and a ramp draw their tile cells.
    EXPECT_EQ(at(cells, 40, 60), std::vector<int>{tileCellBase});
    EXPECT_EQ(at(cells, 240, 60), std::vector<int>{tileCellBase + TileRampUpLeft});
    EXPECT_EQ(at(cells, 560, 440), std::vector<int>{tileCellBase + TileGoal});
}

// A wall at screen cell (5, 5) with the given 3x3 neighbourhood (row by row,
// the centre being the wall itself) on an otherwise empty board.
struct Neighbourhood {
    const char* name;
    int32_t cells[3][3];
    std::vector<int> drawn;
};

constexpr int32_t W = TileWall, E = TileEmpty;

TEST(Picture, WallAutotilerArrangements) {
    const Neighbourhood cases[] = {
        {"walls all round", {{W, W, W}, {W, W, W}, {W, W, W}}, {165}},
        {"no wall around", {{E, E, E}, {E, W, E}, {E, E, E}}, {227}},
        {"joined sides only", {{E, 18, E}, {22, W, 23}, {E, 19, E}}, {227}},
        {"strip: open left, ramp right", {{E, W, E}, {E, W, 18}, {E, W, E}}, {167}},
        {"block piece: ramp left, open right", {{E, W, E}, {18, W, E}, {E, W, E}}, {166}},
        {"top end of a vertical strip", {{E, E, E}, {E, W, E}, {E, W, E}}, {137}},
        {"bottom end of a vertical strip", {{E, W, E}, {E, W, E}, {E, E, E}}, {197}},
        {"left end of a horizontal strip", {{E, E, E}, {E, W, W}, {E, E, E}}, {224}},
        {"right end of a horizontal strip", {{E, E, E}, {W, W, E}, {E, E, E}}, {226}},
        {"upper-left corner", {{E, E, E}, {E, W, W}, {E, W, W}}, {134}},
        {"lower-right corner", {{W, W, E}, {W, W, E}, {E, E, E}}, {196}},
        {"notch down-left", {{W, W, W}, {W, W, W}, {E, W, W}}, {165, 254}},
        {"notch down-right", {{W, W, W}, {W, W, W}, {W, W, E}}, {165, 255}},
        {"notch up-left", {{E, W, W}, {W, W, W}, {W, W, W}}, {165, 256}},
        {"notch up-right", {{W, W, E}, {W, W, W}, {W, W, W}}, {165, 257}},
        {"four notches", {{E, W, E}, {W, W, W}, {E, W, E}}, {165, 254, 255, 256, 257}},
        {"ceiling corners fill the notches", {{22, W, 23}, {W, W, W}, {23, W, 22}}, {165}},
        {"ramps on the diagonal leave notches", {{18, W, 19}, {W, W, W}, {20, W, 21}},
         {165, 254, 255, 256, 257}},
        {"a block beside a wall leaves that side open", {{W, W, W}, {TileBlock, W, W}, {W, W, W}}, {164}},
        {"a switch block too", {{W, W, W}, {W, W, TileSwitchAClosed}, {W, W, W}}, {166}},
        {"a bomb too", {{W, TileBomb, W}, {W, W, W}, {W, W, W}}, {135}},
        {"a blast too", {{W, W, W}, {W, W, W}, {W, TileBlast, W}}, {195}},
    };
    for (const Neighbourhood& c : cases) {
        GameRun game = withSheet();
        game.setup = [&] {
            clearBoardAndSlots();
            for (int dr = 0; dr < 3; dr++) {
                for (int dk = 0; dk < 3; dk++) setCell(4 + dr, 4 + dk, c.cells[dr][dk]);
            }
        };
        // The board is reshaped at the start of frame 1, so frame 2 draws it.
        game.input.assign(2, scripted::FrameInput{});
        ASSERT_EQ(game.run(), 0);
        EXPECT_EQ(at(boardCells(2), 100, 100), c.drawn) << c.name;
    }
}

TEST(Picture, ObjectsAreDrawnInSlotOrderOverTheBoard) {
    GameRun game = withSheet();
    EXPECT_EQ(game.runIdle(1), 0);
    const auto blits = scripted::blitsOf(1);
    ASSERT_GT(blits.size(), static_cast<size_t>(883 + slotCount));
    const scripted::Blit* slots = &blits[blits.size() - slotCount];
    EXPECT_EQ(slots[0].sheetCell, KindHero);
    EXPECT_EQ(slots[0].x, 40);
    EXPECT_EQ(slots[0].y, 60);
    EXPECT_EQ(slots[1].sheetCell, KindWalker + facingLeftCells) << "facing left";
    EXPECT_EQ(slots[1].x, 460);
    for (int s = 2; s < slotCount; s++) {
        EXPECT_EQ(slots[s].sheetCell, 0);
        EXPECT_EQ(slots[s].x, 0);
        EXPECT_EQ(slots[s].y, 0);
    }
}

TEST(Picture, AnimationPhaseAndSlowStep) {
    GameRun game = withSheet();
    std::vector<int> phases, counters, slow;
    game.afterFrame = [&](int) {
        phases.push_back(animPhase);
        counters.push_back(animCounter);
        slow.push_back(slowStep);
    };
    EXPECT_EQ(game.runIdle(12), 0);
    // After frame n's counters step; frame n + 1 is drawn with that phase.
    EXPECT_EQ(phases, (std::vector<int>{30, 30, 30, 30, 30, 0, 0, 0, 0, 0, 30, 30}));
    EXPECT_EQ(counters, (std::vector<int>{1, 2, 3, 4, 0, 1, 2, 3, 4, 0, 1, 2}));
    EXPECT_EQ(slow, (std::vector<int>{0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1}));
    // Frame 1 is drawn with phase 0, frames 2 to 6 with 30, 7 to 11 with 0.
    for (int frame = 1; frame <= 12; frame++) {
        const int phase = frame == 1 ? 0 : (frame <= 6 ? 30 : (frame <= 11 ? 0 : 30));
        EXPECT_EQ(at(boardCells(frame), 40, 60), std::vector<int>{tileCellBase + phase}) << frame;
    }
}

TEST(Picture, ReadoutShowsTheTileUnderTheMouse) {
    GameRun game = withSheet();
    scripted::FrameInput overHero;
    overHero.x = 45;
    overHero.y = 65;
    scripted::FrameInput outside;
    outside.x = 5000;
    outside.y = 5000;
    game.input = {overHero, outside, overHero};
    EXPECT_EQ(game.run(), 0);
    auto readout = [](int frame) {
        const auto texts = scripted::textsOf(frame);
        return texts.size() == 1 && texts[0].x == 0 && texts[0].y == 20 ? texts[0].text : "?";
    };
    EXPECT_EQ(readout(1), "14") << "cell (0, 0) before the mouse was read";
    EXPECT_EQ(readout(2), "0") << "the hero's empty cell";
    EXPECT_EQ(readout(3), "-1") << "no cell: a value that is no tile code";
}

}  // namespace
