// The player's mouse and key actions, through the real frame loop and the
// scripted kit.  Timing convention: the cursor that the mouse-cell step reads
// at the end of frame n is acted on by the mouse-action step of frame n + 1,
// and what a frame's rules leave is drawn by the next frame.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <climits>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "game.h"
#include "game_run.h"

namespace {

using scripted::FrameInput;
Board levelBoard() {
    Board b{};
    std::copy(std::begin(ReleaseRules::level), std::end(ReleaseRules::level), b.begin());
    return b;
}

// The cursor in the middle of screen cell (r, k), the button held.
FrameInput held(int r, int k) { return over(r, k, 1); }
FrameInput withSpace(FrameInput in) {
    in.space = true;
    return in;
}

// A run with the game's click sound and sprite sheet, so that clicks can be
// counted by file name and the board's pictures by sheet cell, and that keeps
// the board after every frame.
struct RecordedRun : GameRun {
    std::map<int, Board> after;  // board at the end of frame n

    RecordedRun() {
        assets = {"pi08.wav", "vobbin20.bmp"};
        afterFrame = [this](int frame) { after[frame] = boardNow(); };
    }
};

int clicksIn(int frame) {
    const auto sounds = scripted::soundsStarted(frame);
    return static_cast<int>(std::count(sounds.begin(), sounds.end(), "pi08.wav"));
}

// The tile code that frame `frame` drew at screen cell (r, k), or -1.
int drawnTile(int frame, int r, int k) {
    for (const scripted::Blit& blit : scripted::blitsOf(frame)) {
        if (blit.x == k * cellSize && blit.y == r * cellSize && blit.sheetCell >= tileCellBase) {
            return (blit.sheetCell - tileCellBase) % sheetColumns;
        }
    }
    return -1;
}

void fillBoard(int32_t code) {
    for (int32_t& cell : board) cell = code;
}

int32_t at(const Board& b, int64_t element) {
    return b[static_cast<size_t>(element)];
}

// --- blocks and ghost blocks ---

TEST(MouseActions, HeldButtonActsOncePerCellFromTheFirstFrameOn) {
    RecordedRun run;
    run.setup = [] {
        clearBoardAndSlots();
        setCell(0, 0, TileBlock);
        setCell(3, 4, TileBlock);
        setCell(3, 5, TileBlock);
    };
    // Held from frame 1: before any mouse-cell step the mouse cell is (0, 0).
    run.input = {held(3, 4), held(3, 4), held(3, 4), held(3, 4), held(3, 4)};
    ASSERT_EQ(run.run(), 0);

    EXPECT_EQ(cellElement(0, 0), 1);
    EXPECT_EQ(at(run.after[1], 1), TileEmpty);
    EXPECT_EQ(at(run.after[1], cellElement(3, 4)), TileBlock);
    EXPECT_EQ(at(run.after[2], cellElement(3, 4)), TileEmpty);
    EXPECT_EQ(at(run.after[5], cellElement(3, 5)), TileBlock);
    const std::vector<int> clicks = {clicksIn(1), clicksIn(2), clicksIn(3), clicksIn(4),
                                     clicksIn(5)};
    EXPECT_EQ(clicks, (std::vector<int>{1, 1, 0, 0, 0}));
    EXPECT_EQ(scripted::callsOf("StartSound", 1),
              std::vector<std::string>{std::to_string(clickSound) + ",1,1"});
}

TEST(MouseActions, DraggingClearsTheBlockUnderTheCursorAtEachFramesEnd) {
    RecordedRun run;
    run.setup = [] {
        clearBoardAndSlots();
        fillCells(5, 2, 5, 9, TileBlock);
    };
    // Column 4 is crossed between two readings and never lies under the cursor
    // at a frame's end.
    run.input = {over(5, 2), held(5, 3), held(5, 5), held(5, 6), held(5, 6)};
    ASSERT_EQ(run.run(), 0);

    auto cleared = [&](int frame) {
        std::vector<int> columns;
        for (int k = 2; k <= 9; k++) {
            if (at(run.after[frame], cellElement(5, k)) == TileEmpty) columns.push_back(k);
        }
        return columns;
    };
    EXPECT_EQ(cleared(1), std::vector<int>{});
    EXPECT_EQ(cleared(2), (std::vector<int>{2}));
    EXPECT_EQ(cleared(3), (std::vector<int>{2, 3}));
    EXPECT_EQ(cleared(4), (std::vector<int>{2, 3, 5}));
    EXPECT_EQ(cleared(5), (std::vector<int>{2, 3, 5, 6}));
    EXPECT_EQ(scripted::soundsStarted().size(), 4u);
    // A change made in frame n is first drawn in frame n + 1.
    EXPECT_EQ(drawnTile(3, 5, 3), TileBlock);
    EXPECT_EQ(drawnTile(4, 5, 3), TileEmpty);
}

TEST(MouseActions, GhostBlockBecomesSolidAndStaysSolid) {
    RecordedRun run;
    run.setup = [] {
        clearBoardAndSlots();
        setCell(6, 7, TileGhost);
    };
    run.input = {over(6, 7), held(6, 7), over(6, 7), held(6, 7), held(6, 7)};
    ASSERT_EQ(run.run(), 0);

    EXPECT_EQ(at(run.after[1], cellElement(6, 7)), TileGhost);
    EXPECT_EQ(at(run.after[2], cellElement(6, 7)), TileSolid);
    EXPECT_EQ(at(run.after[5], cellElement(6, 7)), TileSolid);
    EXPECT_EQ(scripted::soundsStarted().size(), 1u);
    EXPECT_EQ(clicksIn(2), 1);
}

// --- switch blocks ---

TEST(MouseActions, SwitchClickSwapsEveryElementOnceAndWaitsForTheButtonToComeUp) {
    // Switch codes all over the array: element 0, off-screen rows and
    // columns, the last element.  Every element swaps exactly once.
    const std::vector<std::pair<int64_t, std::pair<int32_t, int32_t>>> switches = {
        {0, {TileSwitchAOpen, TileSwitchAClosed}},
        {cellElement(2, 2), {TileSwitchAOpen, TileSwitchAClosed}},
        {cellElement(2, 3), {TileSwitchBOpen, TileSwitchBClosed}},
        {cellElement(2, 4), {TileSwitchAClosed, TileSwitchAOpen}},
        {cellElement(2, 5), {TileSwitchBClosed, TileSwitchBOpen}},
        {cellElement(3, 33), {TileSwitchAOpen, TileSwitchAClosed}},
        {cellElement(24, 32), {TileSwitchBOpen, TileSwitchBClosed}},
        {cellElement(25, 10), {TileSwitchAClosed, TileSwitchAOpen}},
        {883, {TileSwitchBClosed, TileSwitchBOpen}},
        {cellElement(10, 10), {TileSwitchAClosed, TileSwitchAOpen}},
    };
    Board before{}, swapped{};
    for (const auto& [e, codes] : switches) {
        before[static_cast<size_t>(e)] = codes.first;
        swapped[static_cast<size_t>(e)] = codes.second;
    }

    RecordedRun run;
    std::map<int, int32_t> state;
    run.setup = [&] {
        clearBoardAndSlots();
        std::copy(before.begin(), before.end(), board);
    };
    run.afterFrame = [&](int frame) {
        run.after[frame] = boardNow();
        state[frame] = switchState;
    };
    run.input = {over(2, 2),   held(2, 2),  // 2: the click requests a swap
                 held(10, 10),              // 3: the swap; (2, 2) is now 9, ignored
                 held(10, 10),              // 4: another switch, button still held: ignored
                 over(10, 10),              // 5: the button is seen up
                 held(10, 10),              // 6: a new click
                 held(10, 10)};             // 7: swaps back
    ASSERT_EQ(run.run(), 0);

    EXPECT_EQ(run.after[2], before);
    EXPECT_EQ(state[2], 1);
    EXPECT_EQ(run.after[3], swapped);
    EXPECT_EQ(state[3], 2);
    EXPECT_EQ(run.after[4], swapped);
    EXPECT_EQ(state[4], 2);
    EXPECT_EQ(state[5], 0);
    EXPECT_EQ(run.after[6], swapped);
    EXPECT_EQ(state[6], 1);
    EXPECT_EQ(run.after[7], before);
    EXPECT_EQ(state[7], 2);
    const std::vector<int> clicks = {clicksIn(2), clicksIn(3), clicksIn(4),
                                     clicksIn(5), clicksIn(6), clicksIn(7)};
    EXPECT_EQ(clicks, (std::vector<int>{1, 0, 0, 0, 1, 0}));
}

// --- bombs ---

TEST(MouseActions, BombBlastsItsNineCellsWhichAreDrawnForTwelveFrames) {
    constexpr int n = 2;  // the click frame
    RecordedRun run;
    Board initial{};
    run.setup = [&] {
        clearBoardAndSlots();
        setCell(10, 10, TileBomb);
        // Whatever stands around a bomb goes: walls, ramps, the goal, and
        // another bomb, which does not go off itself.
        setCell(9, 9, TileWall);
        setCell(9, 10, TileGoal);
        setCell(9, 11, TileRampUpLeft);  // clear on its right and up-right: stays open
        setCell(10, 9, TileBomb);
        setCell(10, 11, TileSwitchAOpen);
        setCell(11, 9, TileSpawner);
        setCell(11, 11, TileBlock);
        setCell(10, 12, TileBomb);  // outside the block: stays
        initial = boardNow();
    };
    std::map<int, int32_t> timer;
    run.afterFrame = [&](int frame) {
        run.after[frame] = boardNow();
        timer[frame] = blastTimer;
    };
    run.input = {over(10, 10), held(10, 10)};
    for (int f = n + 1; f <= n + 14; f++) run.input.push_back(over(10, 10));
    ASSERT_EQ(run.run(), 0);

    Board blasted = initial;
    for (int r = 9; r <= 11; r++) {
        for (int k = 9; k <= 11; k++) blasted[static_cast<size_t>(cellElement(r, k))] = TileBlast;
    }
    Board cleared = blasted;
    std::replace(cleared.begin(), cleared.end(), TileBlast, TileEmpty);

    EXPECT_EQ(run.after[n - 1], initial);
    for (int f = n; f <= n + 11; f++) EXPECT_EQ(run.after[f], blasted) << "after frame " << f;
    EXPECT_EQ(run.after[n + 12], cleared);
    EXPECT_EQ(timer[n], 1);
    EXPECT_EQ(timer[n + 12], 13);
    EXPECT_EQ(scripted::soundsStarted().size(), 1u);
    EXPECT_EQ(clicksIn(n), 1);

    // On screen: blast cells in frames n+1 to n+12, empty cells from n+13.
    EXPECT_EQ(drawnTile(n, 10, 9), TileBomb);
    for (int f = n + 1; f <= n + 12; f++) {
        for (int r = 9; r <= 11; r++) {
            for (int k = 9; k <= 11; k++)
                EXPECT_EQ(drawnTile(f, r, k), TileBlast) << f << " " << r << "," << k;
        }
    }
    EXPECT_EQ(drawnTile(n + 13, 10, 10), TileEmpty);
    EXPECT_EQ(drawnTile(n + 13, 9, 9), TileEmpty);
    EXPECT_EQ(drawnTile(n + 13, 10, 12), TileBomb);
}

TEST(MouseActions, SecondBombRestartsTheTimerForEveryBlastCell) {
    RecordedRun run;
    run.setup = [] {
        clearBoardAndSlots();
        setCell(5, 5, TileBomb);
        setCell(15, 15, TileBomb);
    };
    // First bomb clicked in frame 2, second in frame 7.
    run.input = {over(5, 5),   held(5, 5),   over(5, 5),  over(15, 15),
                 over(15, 15), over(15, 15), held(15, 15)};
    for (int f = 8; f <= 20; f++) run.input.push_back(over(15, 15));
    ASSERT_EQ(run.run(), 0);

    auto blastCells = [&](int frame) {
        return std::count(run.after[frame].begin(), run.after[frame].end(), TileBlast);
    };
    EXPECT_EQ(blastCells(2), 9);
    EXPECT_EQ(blastCells(7), 18);
    EXPECT_EQ(blastCells(14), 18);  // the first blast alone would have cleared here
    EXPECT_EQ(blastCells(18), 18);
    EXPECT_EQ(blastCells(19), 0);  // all together, 12 frames after the later click
}

TEST(MouseActions, BombBlockWrapsAcrossRowEndsAndStopsAtTheArrayEnds) {
    struct Case {
        const char* name;
        int r, k;
        std::vector<int64_t> blasted;  // board elements
    };
    const std::vector<Case> cases = {
        // Column 0: the left-hand cells are column 33 of rows r-2, r-1 and r.
        {"column 0", 5, 0, {136, 137, 138, 170, 171, 172, 204, 205, 206}},
        // Column 33: the right-hand cells are column 0 of rows r, r+1 and r+2.
        {"column 33", 5, 33, {169, 170, 171, 203, 204, 205, 237, 238, 239}},
        // Row 0: the upper cells before element 0 are skipped.
        {"row 0 column 0", 0, 0, {0, 1, 2, 34, 35, 36}},
        {"row 0 column 32", 0, 32, {0, 32, 33, 34, 66, 67, 68}},
        {"row 0 column 33", 0, 33, {0, 1, 33, 34, 35, 67, 68, 69}},
        // The bottom: cells past element 883 are skipped.
        {"row 25 column 0", 25, 0, {816, 817, 818, 850, 851, 852}},
        {"row 24 column 32", 24, 32, {814, 815, 816, 848, 849, 850, 882, 883}},
        {"row 24 column 33", 24, 33, {815, 816, 817, 849, 850, 851, 883}},
        {"row 25 column 32", 25, 32, {848, 849, 850, 882, 883}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RecordedRun run;
        run.setup = [&] {
            clearBoardAndSlots();
            setCell(c.r, c.k, TileBomb);
        };
        run.input = {over(c.r, c.k), held(c.r, c.k)};
        ASSERT_EQ(run.run(), 0);

        Board expected{};
        for (int64_t e : c.blasted) expected[static_cast<size_t>(e)] = TileBlast;
        EXPECT_EQ(run.after[2], expected);
        EXPECT_EQ(clicksIn(2), 1);
    }
}

TEST(MouseActions, BlastTimerStaysAboveTwelveAtTheEndOfItsRange) {
    GameRun run;
    std::vector<int32_t> timer;
    run.setup = [] {
        clearBoardAndSlots();
        setCell(4, 4, TileBlast);
        blastTimer = INT32_MAX - 2;
    };
    run.afterFrame = [&](int) { timer.push_back(blastTimer); };
    ASSERT_EQ(run.runIdle(4), 0);
    EXPECT_EQ(timer, (std::vector<int32_t>{INT32_MAX - 1, INT32_MAX, INT32_MAX, INT32_MAX}));
    EXPECT_EQ(cellAt(4, 4), TileEmpty);
}

// --- spawners ---

TEST(MouseActions, SpawnerReleasesAWalkerIntoTheLowestFreeSlot) {
    struct Case {
        const char* name;
        FrameInput cursor;
        int64_t element;  // where the spawner stands
        int slot;         // the lowest free slot
        int32_t x, y;     // the walker's corner: 20 x mouse cell
    };
    const std::vector<Case> cases = {
        {"on screen", over(8, 12), cellElement(8, 12), 5, 240, 160},
        // 690 px left of the window: column -34 of row 5, which is element
        // 137, screen cell (4, 0); the walker stands far off the screen.
        {"far left", FrameInput{-690, 110, 0, false, false}, 137, 5, -680, 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RecordedRun run;
        std::map<int, std::array<int32_t, 9>> slotAfter;
        std::map<int, int32_t> nextSlotKind;
        run.setup = [&] {
            clearBoardAndSlots();
            setBoardAt(c.element, TileSpawner);
            for (int s = 0; s < c.slot; s++) placeObject(s, KindWalker, 300, 300 + 20 * s, 0);
            placeObject(c.slot + 2, KindWalker, 300, 200, 0);
            // A stale free slot: the spawn puts it at rest.
            placeObject(c.slot, KindNone, 7, 0, 0);
            objPhase[c.slot] = -7;
            objFall[c.slot] = 3;
            objSlashState[c.slot] = 1;
            objBob[c.slot] = 5;
            objBackslashState[c.slot] = -2;
        };
        run.afterFrame = [&](int frame) {
            const int s = c.slot;
            slotAfter[frame] = {objKind[s],       objX[s],     objY[s],
                                objDir[s],        objPhase[s], objFall[s],
                                objSlashState[s], objBob[s],   objBackslashState[s]};
            nextSlotKind[frame] = objKind[s + 1];
            run.after[frame] = boardNow();
        };
        FrameInput click = c.cursor;
        click.buttons = 1;
        run.input = {c.cursor, click};
        ASSERT_EQ(run.run(), 0);

        EXPECT_EQ(slotAfter[1][0], KindNone);
        EXPECT_EQ(slotAfter[2], (std::array<int32_t, 9>{KindSpawned, c.x, c.y, 1, 0, 0, 0, 0, 0}));
        EXPECT_EQ(nextSlotKind[2], KindNone);
        EXPECT_EQ(at(run.after[2], c.element), TileEmpty);
        EXPECT_EQ(clicksIn(2), 1);
    }
}

TEST(MouseActions, SpawnerWithNoFreeSlotStillClearsAndClicks) {
    RecordedRun run;
    run.setup = [] {
        clearBoardAndSlots();
        fillCells(20, 0, 20, 33, TileWall);  // a floor for the crowd
        setCell(8, 12, TileSpawner);
        for (int s = 0; s < slotCount; s++) placeObject(s, KindWalker, 20 * (s % 30), 380, s % 2);
    };
    run.input = {over(8, 12), held(8, 12)};
    ASSERT_EQ(run.run(), 0);

    EXPECT_EQ(cellAt(8, 12), TileEmpty);
    EXPECT_EQ(clicksIn(2), 1);
    EXPECT_EQ(std::count(std::begin(objKind), std::end(objKind), KindSpawned), 0);
    EXPECT_EQ(std::count(std::begin(objKind), std::end(objKind), KindWalker), slotCount);
}

// --- the cursor outside the window ---

TEST(MouseActions, CursorOutsideTheWindowActsThroughTheElementArithmetic) {
    struct Case {
        int x, y;
        int32_t col, row;  // the mouse cell read
        int64_t element;   // the element acted on, -1 for none
    };
    const std::vector<Case> cases = {
        {-1, 65, 0, 3, 103},  // 1 to 19 px left: column 0
        {-19, 65, 0, 3, 103},
        {-20, 65, -1, 3, 102},  // 20 to 39 px left: column 33 of the row above
        {-39, 65, -1, 3, 102},
        {65, -1, 3, 0, 4},  // 1 to 19 px above: row 0
        {65, -19, 3, 0, 4},
        {65, -20, 3, -1, -1},     // row -1 column 3: before the array, nothing
        {665, -25, 33, -1, 0},    // row -1 column 33 is element 0
        {645, 485, 32, 24, 849},  // off-screen cell (24, 32)
        {659, 65, 32, 3, 135},
        {680, 65, 34, 3, 137},   // column 34: column 0 of the row below
        {665, 505, 33, 25, -1},  // (25, 33) lies past the array
        {INT_MIN, INT_MAX, INT_MIN / 20, INT_MAX / 20, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "cursor " << c.x << "," << c.y);
        RecordedRun run;
        std::map<int, std::pair<int32_t, int32_t>> cell;
        run.setup = [] {
            clearBoardAndSlots();
            fillBoard(TileBlock);
        };
        run.afterFrame = [&](int frame) {
            run.after[frame] = boardNow();
            cell[frame] = {mouseCol, mouseRow};
        };
        FrameInput cursor{c.x, c.y, 0, false, false};
        FrameInput click{c.x, c.y, 1, false, false};
        run.input = {cursor, click};
        ASSERT_EQ(run.run(), 0);

        EXPECT_EQ(cell[1], std::make_pair(c.col, c.row));
        Board expected{};
        std::fill(expected.begin(), expected.end(), TileBlock);
        if (c.element >= 0) expected[static_cast<size_t>(c.element)] = TileEmpty;
        EXPECT_EQ(run.after[2], expected);
        EXPECT_EQ(clicksIn(2), c.element >= 0 ? 1 : 0);
        EXPECT_EQ(scripted::callsOf("SetCursorVisible", 2), std::vector<std::string>{"1"});
    }
}

// --- the restart ---

TEST(Restart, SpaceHeldRebuildsTheLevelInEveryFrameAndPutsSlotsAtRest) {
    RecordedRun run;
    struct Seen {
        int32_t heroX, heroY, walkerX, timer, hitState;
        bool atRest;
    };
    std::map<int, Seen> seen;
    run.setup = [] {
        setCell(3, 3, TileEmpty);  // the block ahead of the hero
        setCell(10, 10, TileBomb);
        placeObject(7, KindNone, 7, 0, 0);
        objPhase[7] = -7;
        objFall[7] = 2;
        objSlashState[7] = 1;
        objBob[7] = 5;
        objBackslashState[7] = -2;
        blastTimer = 5;
        hitSoundState = 3;
    };
    run.afterFrame = [&](int frame) {
        run.after[frame] = boardNow();
        bool rest = true;
        for (int s = 0; s < slotCount; s++) {
            rest = rest && objPhase[s] == 0 && objFall[s] == 0 && objSlashState[s] == 0 &&
                   objBob[s] == 0 && objBackslashState[s] == 0;
        }
        seen[frame] = {objX[0], objY[0], objX[1], blastTimer, hitSoundState, rest};
    };
    run.input = {over(1, 1), withSpace(over(1, 1)), withSpace(over(1, 1)), withSpace(over(1, 1)),
                 over(1, 1)};
    ASSERT_EQ(run.run(), 0);

    EXPECT_EQ(at(run.after[1], cellElement(3, 3)), TileEmpty);
    EXPECT_FALSE(seen[1].atRest);
    for (int f = 2; f <= 4; f++) {
        SCOPED_TRACE(f);
        EXPECT_EQ(run.after[f], levelBoard());
        EXPECT_EQ(seen[f].heroX, 40);
        EXPECT_EQ(seen[f].heroY, 60);
        EXPECT_EQ(seen[f].walkerX, 460);
        EXPECT_TRUE(seen[f].atRest);
        EXPECT_EQ(scripted::callsOf("StartMusicFile", f),
                  std::vector<std::string>{"\"FIELD2_D.MID\",1"});
        // The restart leaves the state values alone.
        EXPECT_EQ(seen[f].timer, 5 + f);
        EXPECT_EQ(seen[f].hitState, 3);
    }
    EXPECT_TRUE(scripted::callsOf("StartMusicFile", 1).empty());
    EXPECT_TRUE(scripted::callsOf("StartMusicFile", 5).empty());
    EXPECT_NE(seen[5].heroX, 40);  // moving again once the key is up
    // The objects are drawn at their start while the key is held.
    for (int f = 3; f <= 5; f++) {
        bool heroAtStart = false;
        for (const scripted::Blit& blit : scripted::blitsOf(f)) {
            heroAtStart =
                heroAtStart || (blit.x == 40 && blit.y == 60 && blit.sheetCell % sheetColumns == KindHero);
        }
        EXPECT_TRUE(heroAtStart) << "frame " << f;
    }
}

TEST(Restart, ClickInTheRestartFrameActsButTheLevelWins) {
    RecordedRun run;
    // Frame 2: a click on the level's first block together with space.  The
    // restart step follows the mouse-action step, so the block is back.
    run.input = {over(3, 3), withSpace(held(3, 3)), over(3, 3)};
    ASSERT_EQ(run.run(), 0);

    EXPECT_EQ(at(run.after[1], cellElement(3, 3)), TileBlock);
    EXPECT_EQ(run.after[2], levelBoard());
    EXPECT_EQ(clicksIn(2), 1);
    EXPECT_EQ(scripted::callsOf("StartMusicFile", 2).size(), 1u);
}

}  // namespace
