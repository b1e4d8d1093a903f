// The test program: its level, start-up, 240-cell sheet, autotiler revision
// and debug readouts.
#include <gtest/gtest.h>

#include <map>

#include "autotiler.h"
#include "game.h"
#include "harness.h"
#include "game_run.h"
#include "release_rules.h"

namespace {

using scripted::FrameInput;

struct Cell {
    int row, column;  // stored
};

TEST(TestLevel, HoldsExactlyTheListedCells) {
    const std::map<int32_t, std::vector<Cell>> placed = {
        {TileGhost, {{3, 5}, {3, 7}, {3, 9}, {4, 9}, {5, 8}, {8, 6}, {8, 16}, {9, 6}, {10, 6},
                     {11, 13}, {12, 13}, {13, 13}, {14, 13}}},
        {TileSwitchBOpen, {{5, 13}}},
        {TileSwitchAClosed, {{5, 12}}},
        {TileSwitchBClosed, {{5, 14}}},
        {TileBomb, {{6, 13}}},
        {TileSpawner, {{2, 13}, {2, 14}, {2, 15}, {2, 16}, {2, 17}, {2, 18}, {2, 19}, {18, 15}, {19, 11}}},
        {TileRampUpLeft, {{3, 3}, {4, 6}, {7, 2}, {8, 3}, {9, 4}, {9, 10}, {10, 5}, {12, 11}, {13, 12}}},
        {TileRampUpRight, {{3, 11}, {4, 10}, {9, 9}, {10, 8}}},
    };
    resetModuleForTest();
    resetLevel();
    // The counts below must add up to 850: 200 empty, 611 wall, and 39 listed cells (13 ghost, 3
    // switch, 1 bomb, 9 spawner, 9 up-left and 4 up-right ramps).
    ASSERT_EQ(Build::boardSize, 850);
    std::map<int32_t, int> counts;
    for (int32_t code : board) counts[code]++;
    EXPECT_EQ(counts[TileEmpty], 200);
    EXPECT_EQ(counts[TileWall], 611);
    for (const auto& [code, cells] : placed) {
        EXPECT_EQ(counts[code], static_cast<int>(cells.size())) << "code " << code;
        for (const Cell& cell : cells) EXPECT_EQ(board[cell.row * boardColumns + cell.column], code);
    }
    // Empty and wall plus each listed code; any other code on the board would raise the size.
    EXPECT_EQ(counts.size(), 2 + placed.size());
    for (int j = 0; j < boardColumns; j++) EXPECT_EQ(board[24 * boardColumns + j], TileEmpty);

    // Element 850 is one past the 850-entry board, so cellAt gives NoTile there instead of reading
    // beyond it. Row -1 gives NoTile the same way.
    EXPECT_EQ(cellElement(24, 33), 850);
    EXPECT_EQ(cellAt(24, 33), NoTile);
    EXPECT_EQ(cellAt(23, 33), TileEmpty);
    for (int r = 0; r <= 22; r++) EXPECT_EQ(cellAt(r, 33), TileWall);
    EXPECT_EQ(cellAt(0, 0), TileWall);
    EXPECT_EQ(cellAt(0, 1), TileEmpty);
    EXPECT_EQ(cellAt(-1, 1), NoTile);
    for (int k = 1; k <= 11; k++) EXPECT_EQ(cellAt(0, k), TileEmpty);

    // Only slot 0 is set up: the hero at (20, 0) with direction 0. Every other slot has no kind,
    // and its position, direction and fall are all zero.
    EXPECT_EQ(objKind[0], KindHero);
    EXPECT_EQ(objX[0], 20);
    EXPECT_EQ(objY[0], 0);
    EXPECT_EQ(objDir[0], 0);
    for (int s = 1; s < slotCount; s++) {
        EXPECT_EQ(objKind[s], KindNone);
        EXPECT_EQ(objX[s] | objY[s] | objDir[s] | objFall[s], 0);
    }
}

TEST(TestProgram, StartsWithItsCaptionAndItsSmallerSheet) {
    GameRun game;
    game.assets = {"vobbin20.bmp"};
    EXPECT_EQ(game.runIdle(1), 0);
    EXPECT_EQ(scripted::callsOf("SetWindowCaption"), std::vector<std::string>{"\"test\""});
    EXPECT_EQ(scripted::callsOf("SliceGraphFile"),
              std::vector<std::string>{"\"vobbin20.bmp\",240,30,8,20,20,0"});
    // The 9-row release sheet file cut into 8 rows: 240 live handles and no more.
    for (int32_t handle : sprites) EXPECT_GE(handle, 0);
    // Every blit uses a cell below 240, so nothing is drawn from the ninth row of the release
    // sheet.
    for (const scripted::Blit& blit : scripted::blitsOf(1)) EXPECT_LT(blit.sheetCell, 240);
}

// The five labels and then the five values of one frame, in call order.
std::vector<std::string> readouts(int frame) {
    // Each entry is "x,y text", so a moved or reworded readout both show up in one comparison.
    std::vector<std::string> out;
    for (const scripted::Text& text : scripted::textsOf(frame)) {
        out.push_back(std::to_string(text.x) + "," + std::to_string(text.y) + " " + text.text);
    }
    return out;
}

// The labels sit at y 0 and their values at y 20 in the same columns. The first two values are
// always 201 and 13. The values under "nn", "r" and "migiyori[0]" come from nn, r and bob.
std::vector<std::string> expectedReadouts(int nn, int r, int bob) {
    return {"0,0 sx",
            "150,0 n",
            "250,0 nn",
            "200,0 r",
            "300,0 migiyori[0]",
            "0,20 201",
            "150,20 13",
            "250,20 " + std::to_string(nn),
            "200,20 " + std::to_string(r),
            "300,20 " + std::to_string(bob)};
}

TEST(TestProgram, ReadoutsFollowTheHerosFall) {
    GameRun game;
    std::vector<std::pair<int, int>> heroAt;
    game.afterFrame = [&](int) { heroAt.emplace_back(objX[0], objY[0]); };
    EXPECT_EQ(game.runIdle(12), 0);
    // Five PrintText calls a frame for 12 frames gives 60.
    EXPECT_EQ(scripted::callsOf("PrintText").size(), 5u * 12);
    // The hero starts over a gap: its fall counter reads 2, 3, 4, 5, 0 for
    // each of the two cells it drops, never 1.
    const int falls[] = {2, 3, 4, 5, 0, 2, 3, 4, 5, 0};
    // Frame k is checked against falls[k - 1]. The hero drops 20 pixels every five frames, so it
    // goes from y 0 to 40 by frame 10.
    for (int frame = 1; frame <= 10; frame++) {
        EXPECT_EQ(readouts(frame), expectedReadouts(0, falls[frame - 1], 0)) << "frame " << frame;
    }
    // heroAt is filled from frame 1, so index 9 is frame 10. After that x rises by 2 each frame:
    // 20, 22, 24.
    EXPECT_EQ(heroAt[9], std::make_pair(20, 40)) << "standing on the wall after ten frames";
    EXPECT_EQ(heroAt[10], std::make_pair(22, 40)) << "then walking right";
    EXPECT_EQ(heroAt[11], std::make_pair(24, 40));
}

TEST(TestProgram, ReadoutsShowALeftwardClimbAndARestart) {
    GameRun game;
    // A ramp rising to the left at (4, 9) with the hero right of its foot,
    // facing left.
    game.setup = [] {
        clearBoardAndSlots();
        fillCells(5, 0, 5, 33, TileWall);
        setCell(4, 8, TileWall);
        setCell(4, 9, TileRampUpLeft);
        placeObject(0, KindHero, 200, 80, 1);
    };
    FrameInput space;
    space.space = true;
    // Space in the fifth frame asks for the restart.
    game.input = {FrameInput{}, FrameInput{}, FrameInput{}, FrameInput{}, space, FrameInput{}};
    EXPECT_EQ(game.run(), 0);
    // nn drops to -2 and stays there. bob stays 0 for two frames, then rises by 2 a frame and
    // keeps rising through the restart frame.
    EXPECT_EQ(readouts(1), expectedReadouts(-1, 0, 0));
    EXPECT_EQ(readouts(2), expectedReadouts(-2, 0, 0));
    EXPECT_EQ(readouts(3), expectedReadouts(-2, 0, 2));
    EXPECT_EQ(readouts(4), expectedReadouts(-2, 0, 4));
    // The restart rebuilds the level but keeps the climb's state and bob.
    EXPECT_EQ(readouts(5), expectedReadouts(-2, 0, 6));
}

TEST(TestProgram, MadeSolidGhostBlocksARampUntilTheRestart) {
    GameRun game;
    const int ramp = 4 * boardColumns + 6;  // stored (4, 6), under the ghost block at stored (3, 7)
    std::vector<int> rampCodes;
    game.afterFrame = [&](int) { rampCodes.push_back(board[ramp]); };
    FrameInput overGhost;  // screen cell (3, 6)
    overGhost.x = 125;
    overGhost.y = 65;
    FrameInput click = overGhost;
    click.buttons = 1;
    FrameInput space;
    space.space = true;
    // Hover, click in frame 2, three hovers, then space in frame 6. The ramp reads blocked from
    // frame 3 until the restart frame, when it is open again.
    game.input = {overGhost, click, overGhost, overGhost, overGhost, space, FrameInput{}};
    EXPECT_EQ(game.run(), 0);
    EXPECT_EQ(board[3 * boardColumns + 7], TileGhost) << "rebuilt by the restart";
    EXPECT_EQ(rampCodes, (std::vector<int>{TileRampUpLeft, TileRampUpLeft, TileRampUpLeftBlocked,
                                           TileRampUpLeftBlocked, TileRampUpLeftBlocked,
                                           TileRampUpLeft, TileRampUpLeft}));
}

// The four neighbour codes of a wall, and the piece each autotiler revision is expected to choose
// for them.
struct Arrangement {
    int32_t up, down, left, right;
    int32_t releasePiece, testPiece;
};

// Shorthand for wall, joined (the up-left ramp stands for every joined code) and open.
constexpr int32_t W = TileWall, J = TileRampUpLeft, O = TileEmpty;

TEST(TestProgram, AutotilerRevisionDiffersInThirteenArrangements) {
    const Arrangement differing[] = {
        {J, J, W, W, 31, 91},  {J, J, W, J, 31, 91},  {J, J, W, O, 32, 92},
        {J, J, O, W, 30, 90},  {J, O, W, W, 61, 121}, {J, O, W, J, 61, 121},
        {J, O, W, O, 62, 122}, {J, O, O, W, 60, 120}, {O, J, W, W, 1, 61},
        {O, J, W, J, 1, 61},   {O, J, W, O, 2, 62},   {O, J, O, W, 0, 60},
        {O, O, J, W, 91, 31},
    };
    for (const Arrangement& a : differing) {
        EXPECT_EQ(chooseWallPiece<ReleaseRules>(a.up, a.down, a.left, a.right), a.releasePiece);
        EXPECT_EQ(chooseWallPiece<TestRules>(a.up, a.down, a.left, a.right), a.testPiece);
    }
    // Every other arrangement of wall, joined (each joined code) and open
    // sides gives both revisions the same piece.
    const int32_t kinds[] = {W, O, TileRampUpLeft, TileRampUpRight, TileRampUpLeftBlocked,
                             TileRampUpRightBlocked, TileBlock};
    // Joined means any code from TileRampUpLeft to TileRampUpRightBlocked. same() maps a code onto
    // W, J or O, so a blocked ramp matches a listed J and TileBlock counts as open.
    auto joined = [](int32_t c) { return c >= TileRampUpLeft && c <= TileRampUpRightBlocked; };
    auto same = [&](int32_t c) { return c == W ? W : joined(c) ? J : O; };
    int differ = 0;
    // 7 codes on each of four sides gives 2401 arrangements. Each one must differ between the
    // revisions exactly when its W/J/O form is listed.
    for (int32_t up : kinds) for (int32_t down : kinds) for (int32_t left : kinds) for (int32_t right : kinds) {
        const bool listed = std::any_of(std::begin(differing), std::end(differing), [&](const Arrangement& a) {
            return a.up == same(up) && a.down == same(down) && a.left == same(left) && a.right == same(right);
        });
        const bool equal = chooseWallPiece<ReleaseRules>(up, down, left, right) ==
                           chooseWallPiece<TestRules>(up, down, left, right);
        EXPECT_EQ(equal, !listed) << up << " " << down << " " << left << " " << right;
        differ += equal ? 0 : 1;
    }
    // Each listed J stands for several joined codes, so more than 13 of the full arrangements must
    // differ.
    EXPECT_GT(differ, 13);
}

TEST(TestProgram, TestLevelWallsDrawAsInTheReleaseRevision) {
    GameRun game;
    game.assets = {"vobbin20.bmp"};
    EXPECT_EQ(game.runIdle(1), 0);
    std::map<std::pair<int, int>, int> piece;  // first cell drawn at each position
    const auto blits = scripted::blitsOf(1);
    // The last slotCount blits of the frame are left out. try_emplace keeps the first cell drawn
    // at each position.
    for (size_t i = 0; i + slotCount < blits.size(); i++) piece.try_emplace({blits[i].x, blits[i].y}, blits[i].sheetCell);
    int walls = 0;
    for (int r = 0; r < 25; r++) {
        for (int k = 0; k < boardColumns; k++) {
            const int64_t e = cellElement(r, k);
            // The position past the end of the board, such as (24, 33), is skipped.
            if (e >= Build::boardSize || board[e] != TileWall) continue;
            walls++;
            const int32_t expected = chooseWallPiece<ReleaseRules>(
                boardAt(e + neighbourUp), boardAt(e + neighbourDown), boardAt(e + neighbourLeft),
                boardAt(e + neighbourRight));
            const int drawn = piece[std::make_pair(20 * k, 20 * r)];
            // The drawn cell is wallBlockCell offset by the piece that the release revision
            // chooses from the four neighbours.
            EXPECT_EQ(drawn, wallBlockCell + expected) << r << "," << k;
        }
    }
    // The board holds 611 walls; no (r, k) here reaches element 0.
    EXPECT_EQ(walls, 610) << "every wall but element 0, which is never drawn";
}

TEST(TestProgram, JoinedStripDrawsTheRevisedPiece) {
    GameRun game;
    game.assets = {"vobbin20.bmp"};
    game.setup = [] {
        clearBoardAndSlots();
        // Walls on both sides, ramps above and below: a horizontal strip here.
        setCell(4, 5, TileRampUpLeftBlocked);
        setCell(6, 5, TileRampUpRightBlocked);
        setCell(5, 4, TileWall);
        setCell(5, 5, TileWall);
        setCell(5, 6, TileWall);
    };
    EXPECT_EQ(game.runIdle(2), 0);
    std::vector<int> drawn;
    for (const scripted::Blit& blit : scripted::blitsOf(2)) {
        if (blit.x == 100 && blit.y == 100) drawn.push_back(blit.sheetCell);
    }
    EXPECT_EQ(drawn, std::vector<int>{225});
}

}  // namespace
