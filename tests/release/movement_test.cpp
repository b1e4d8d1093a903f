// Object movement: the floor check, ramp motion, walking and falling, through
// the real frame loop where the frame order matters and step by step where a
// table of positions says more.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <ostream>
#include <limits>
#include <set>
#include <string>
#include <vector>

#include "game.h"
#include "harness.h"
#include "game_run.h"
#include "scripted_kit.h"

namespace {

// One slot's fields at the end of a frame.
struct Snap {
    int32_t kind, x, y, dir, phase, fall, slash, bob, backslash;
};

Snap snapOf(int s) {
    return {objKind[s], objX[s],    objY[s],          objDir[s],           objPhase[s],
            objFall[s], objSlashState[s], objBob[s], objBackslashState[s]};
}

// Runs the game for `frames` frames after `setup` shaped frame 1, and returns
// slot `s` as each frame left it (element 0 is the state setup made).
std::vector<Snap> trace(GameRun& run, int frames, std::function<void()> setup, int s = 0) {
    std::vector<Snap> out;
    run.setup = [&out, setup, s] {
        setup();
        out.push_back(snapOf(s));
    };
    run.afterFrame = [&out, s](int) { out.push_back(snapOf(s)); };
    run.runIdle(frames);
    return out;
}

// The top edge at which frame `frame` drew the hero's sprite, or INT32_MIN
// when no hero sprite was drawn.
int heroTopDrawn(int frame) {
    int top = std::numeric_limits<int>::min();
    int found = 0;
    for (const scripted::Blit& blit : scripted::blitsOf(frame)) {
        if (blit.sheetCell >= 0 && blit.sheetCell < tileCellBase && blit.sheetCell % sheetColumns == KindHero) {
            top = blit.y;
            ++found;
        }
    }
    return found == 1 ? top : std::numeric_limits<int>::min();
}

// --- the four ramp crossings, frame by frame ---

struct RampRow {
    int32_t x, y, phase, bob, state, drawn;
};

struct RampExample {
    const char* name;
    int32_t ramp;            // the ramp at cell (4, 9)
    int32_t x, y, dir;       // the hero's start
    bool slashMove;          // the move is one over a right-rising ramp
    std::vector<RampRow> rows;  // frames 0 to 10
};

// Ramp at (4, 9), the cells around it empty, a wall on its high side and a
// wall floor all along row 5.
void rampBoard(int32_t ramp) {
    clearBoardAndSlots();
    fillCells(5, 0, 5, 33, TileWall);
    setCell(4, 9, ramp);
    setCell(4, ramp == TileRampUpRight ? 10 : 8, TileWall);
}

const RampExample kRampExamples[] = {
    {"ClimbUpRight", TileRampUpRight, 160, 80, 0, true,
     {{160, 80, 0, 0, 0, 80},
      {162, 80, 0, 0, 0, 80},
      {164, 80, 0, 0, 1, 80},
      {166, 80, 4, 4, 1, 80},
      {168, 80, 6, 6, 1, 80},
      {170, 80, 8, 6, 1, 78},
      {172, 80, 10, 8, 1, 78},
      {174, 80, 12, 6, 1, 74},
      {176, 80, 14, 4, 1, 70},
      {178, 80, 16, 2, 1, 66},
      {180, 60, 0, 0, 0, 60}}},
    {"DescendUpRight", TileRampUpRight, 180, 60, 1, true,
     {{180, 60, 0, 0, 0, 60},
      {178, 60, 0, 0, -1, 60},
      {176, 80, 18, 0, -2, 62},
      {174, 80, 16, 3, -2, 67},
      {172, 80, 14, 6, -2, 72},
      {170, 80, 12, 8, -2, 76},
      {168, 80, 10, 10, -2, 80},
      {166, 80, 8, 10, -2, 82},
      {164, 80, 6, 8, -2, 82},
      {162, 80, 4, 6, -2, 82},
      {160, 80, 0, 0, 0, 80}}},
    {"DescendUpLeft", TileRampUpLeft, 180, 60, 0, false,
     {{180, 60, 0, 0, 0, 60},
      {182, 60, 0, 0, 0, 60},
      {184, 60, -2, 3, 1, 65},
      {186, 60, -4, 6, 1, 70},
      {188, 60, -6, 8, 1, 74},
      {190, 60, -8, 8, 1, 76},
      {192, 60, -10, 10, 1, 80},
      {194, 60, -12, 8, 1, 80},
      {196, 60, -14, 6, 1, 80},
      {198, 60, -16, 3, 1, 79},
      {200, 80, 0, 0, 0, 80}}},
    {"ClimbUpLeft", TileRampUpLeft, 200, 80, 1, false,
     {{200, 80, 0, 0, 0, 80},
      {198, 80, 0, 0, -1, 80},
      {196, 60, -18, 0, -2, 78},
      {194, 60, -16, 2, -2, 78},
      {192, 60, -14, 4, -2, 78},
      {190, 60, -12, 6, -2, 78},
      {188, 60, -10, 8, -2, 78},
      {186, 60, -8, 8, -2, 76},
      {184, 60, -6, 6, -2, 72},
      {182, 60, -4, 4, -2, 68},
      {180, 60, 0, 0, 0, 60}}},
};

void PrintTo(const RampExample& ex, std::ostream* os) { *os << ex.name; }

class RampCrossing : public testing::TestWithParam<RampExample> {};

TEST_P(RampCrossing, FrameByFrame) {
    const RampExample& ex = GetParam();
    ASSERT_TRUE(std::filesystem::exists(ASSETS_DIR "/vobbin20.bmp"))
        << "the sprite sheet is needed to see the drawing: run tools/make_assets.py";
    GameRun run;
    run.withAssets = true;
    // Frame 11 only draws what frame 10 left.
    const std::vector<Snap> snaps = trace(run, 11, [&ex] {
        rampBoard(ex.ramp);
        placeObject(0, KindHero, ex.x, ex.y, ex.dir);
    });
    ASSERT_EQ(snaps.size(), 12u);
    for (int frame = 0; frame <= 10; ++frame) {
        const RampRow& want = ex.rows[static_cast<size_t>(frame)];
        const Snap& got = snaps[static_cast<size_t>(frame)];
        SCOPED_TRACE("frame " + std::to_string(frame));
        EXPECT_EQ(got.x, want.x);
        EXPECT_EQ(got.y, want.y);
        EXPECT_EQ(got.phase, want.phase);
        EXPECT_EQ(got.bob, want.bob);
        EXPECT_EQ(ex.slashMove ? got.slash : got.backslash, want.state);
        EXPECT_EQ(ex.slashMove ? got.backslash : got.slash, 0);
        EXPECT_EQ(got.fall, 0);
        EXPECT_EQ(got.y - got.phase + got.bob, want.drawn);
        EXPECT_EQ(heroTopDrawn(frame + 1), want.drawn) << "drawn by frame " << frame + 1;
    }
}

INSTANTIATE_TEST_SUITE_P(WorkedExamples, RampCrossing, testing::ValuesIn(kRampExamples),
                         [](const testing::TestParamInfo<RampExample>& example) {
                             return std::string(example.param.name);
                         });

// --- the floor and ramp-entry check, one slot at a time ---

constexpr int32_t kRight = 0, kLeft = 1;  // objDir

struct Place {
    int32_t x, y, dir;
};
// The slot's fall counter and ramp states.
struct Moves {
    int32_t fall = 0, slash = 0, back = 0;
};
// The floor cells painted at (row, x / 20) and (row, x / 20 + 1).
struct Floor {
    int32_t row, under, next;
};

struct FloorCase {
    const char* what;
    Place place;
    Moves before;
    Floor floor;
    Moves after;
};

const FloorCase kFloorCases[] = {
    {"aligned over a gap", {160, 60, kRight}, {}, {4, TileEmpty, TileWall}, {.fall = 1}},
    {"remainder 1 is aligned", {161, 60, kRight}, {}, {4, TileGhost, TileWall}, {.fall = 1}},
    {"remainder 2 straddles a wall", {162, 60, kRight}, {}, {4, TileEmpty, TileWall}, {}},
    {"straddling two open cells", {150, 60, kRight}, {}, {4, TileSwitchAOpen, TileSwitchBOpen}, {.fall = 1}},
    {"straddling an open left cell only", {150, 60, kRight}, {}, {4, TileEmpty, TileBlock}, {}},
    {"straddling an open right cell only", {150, 60, kRight}, {}, {4, TileBlock, TileEmpty}, {}},
    {"already falling: passed by", {160, 60, kRight}, {.fall = 3}, {4, TileEmpty, TileEmpty}, {.fall = 3}},
    // Floor rows: 20r - 20 <= objY < 20r, so -20..-1 stand on row 0.
    {"objY -20 stands on row 0", {160, -20, kRight}, {}, {0, TileEmpty, TileEmpty}, {.fall = 1}},
    {"objY -1 stands on row 0", {160, -1, kRight}, {}, {0, TileEmpty, TileEmpty}, {.fall = 1}},
    {"objY -10 does not stand on row 1", {160, -10, kRight}, {}, {1, TileEmpty, TileEmpty}, {}},
    {"objY 19 stands on row 1", {160, 19, kRight}, {}, {1, TileEmpty, TileEmpty}, {.fall = 1}},
    {"objY 499 stands on row 25", {160, 499, kRight}, {}, {25, TileEmpty, TileEmpty}, {.fall = 1}},
    {"objY -21 is above the board", {160, -21, kRight}, {}, {0, TileEmpty, TileEmpty}, {}},
    // Columns: objX 0..659.
    {"objX 0", {0, 60, kRight}, {}, {4, TileEmpty, TileWall}, {.fall = 1}},
    {"objX -1 is left of the board", {-1, 60, kRight}, {}, {4, TileEmpty, TileEmpty}, {}},
    {"objX 650 straddles columns 32 and 33", {650, 460, kRight}, {}, {24, TileEmpty, TileEmpty}, {.fall = 1}},
    {"objX 660 is past column 32", {660, 460, kRight}, {}, {24, TileEmpty, TileEmpty}, {}},
    {"(25, 33) lies outside the board", {650, 480, kRight}, {}, {25, TileEmpty, TileEmpty}, {}},
    // Ramp entries.
    {"aligned over an up-right ramp, facing left", {180, 60, kLeft}, {}, {4, TileRampUpRight, TileWall}, {.slash = -1}},
    {"descent start overrides any state", {181, 60, kLeft}, {.slash = -2}, {4, TileRampUpRight, TileEmpty}, {.slash = -1}},
    {"aligned over an up-right ramp, facing right", {180, 60, kRight}, {}, {4, TileRampUpRight, TileEmpty}, {}},
    {"straddling an up-right ramp, facing left", {182, 60, kLeft}, {}, {4, TileRampUpRight, TileEmpty}, {}},
    {"straddling an up-left ramp, facing right", {182, 60, kRight}, {.back = -2}, {4, TileRampUpLeft, TileEmpty}, {.back = 1}},
    {"remainder 1 over an up-left ramp", {181, 60, kRight}, {}, {4, TileRampUpLeft, TileEmpty}, {.back = 1}},
    {"aligned over an up-left ramp", {180, 60, kRight}, {}, {4, TileRampUpLeft, TileEmpty}, {}},
    {"straddling an up-left ramp, facing left", {182, 60, kLeft}, {}, {4, TileRampUpLeft, TileEmpty}, {}},
    {"blocked ramps are solid", {182, 60, kRight}, {}, {4, TileRampUpLeftBlocked, TileEmpty}, {}},
    {"over a blocked up-right ramp", {180, 60, kLeft}, {}, {4, TileRampUpRightBlocked, TileEmpty}, {}},
};

TEST(FloorCheck, Cases) {
    for (const FloorCase& c : kFloorCases) {
        SCOPED_TRACE(c.what);
        resetModuleForTest();
        clearBoardAndSlots();
        fillCells(0, 0, 25, 33, TileWall);
        const int k = c.place.x >= 0 ? c.place.x / 20 : 0;
        setBoardAt(cellElement(c.floor.row, k), c.floor.under);
        setBoardAt(cellElement(c.floor.row, k + 1), c.floor.next);
        placeObject(0, KindHero, c.place.x, c.place.y, c.place.dir);
        objFall[0] = c.before.fall;
        objSlashState[0] = c.before.slash;
        objBackslashState[0] = c.before.back;
        floorAndRampEntryCheck();
        EXPECT_EQ(objFall[0], c.after.fall);
        EXPECT_EQ(objSlashState[0], c.after.slash);
        EXPECT_EQ(objBackslashState[0], c.after.back);
        EXPECT_EQ(objX[0], c.place.x);
        EXPECT_EQ(objY[0], c.place.y);
    }
}

// --- the ramp pass on its own ---

// The slot's ramp states and the draw offsets of its ramp move.
struct RampMove {
    int32_t slash = 0, back = 0, phase = 0, bob = 0;
};

struct RampPassCase {
    const char* what;
    int32_t x;
    RampMove before;
    int32_t y;  // after the pass; it starts at 100
    RampMove after;
};

const RampPassCase kRampPassCases[] = {
    // Both ramp states at once: the second pass decides what is drawn.
    {"descending both kinds at remainder 18", 118, {.slash = -1, .back = 1}, 140, {.slash = -2, .phase = 18}},
    {"already past the first cell", 118, {.slash = -2, .back = 1}, 120, {.slash = -2, .phase = 18}},
    {"climbing both kinds at remainder 2", 102, {.slash = 1, .back = -1}, 100, {.slash = 1, .phase = 2, .bob = 2}},
    // No key: the bob is kept.
    {"phase 8 keeps the bob", 108, {.slash = 1, .bob = 6}, 100, {.slash = 1, .phase = 8, .bob = 6}},
    {"remainder 0 of a fast walker keeps the bob", 120, {.slash = 1, .phase = 16, .bob = 2}, 100, {.slash = 1, .bob = 2}},
    // Left of the board the remainder is negative: no key, no step, no end.
    {"negative objX never lifts", -2, {.slash = 1, .bob = 4}, 100, {.slash = 1, .phase = -2, .bob = 4}},
    {"negative objX never ends a climb", -18, {.back = -2, .bob = 4}, 100, {.back = -2, .phase = 18, .bob = 4}},
    {"negative objX never drops", -18, {.slash = -1, .bob = 3}, 100, {.slash = -1, .phase = -18, .bob = 3}},
    {"no state, nothing changes", 118, {.phase = 5, .bob = 7}, 100, {.phase = 5, .bob = 7}},
};

TEST(RampPass, Cases) {
    for (const RampPassCase& c : kRampPassCases) {
        SCOPED_TRACE(c.what);
        resetModuleForTest();
        clearBoardAndSlots();
        placeObject(0, KindHero, c.x, 100, 0);
        objSlashState[0] = c.before.slash;
        objBackslashState[0] = c.before.back;
        objPhase[0] = c.before.phase;
        objBob[0] = c.before.bob;
        rampMotionStep();
        EXPECT_EQ(objY[0], c.y);
        EXPECT_EQ(objSlashState[0], c.after.slash);
        EXPECT_EQ(objBackslashState[0], c.after.back);
        EXPECT_EQ(objPhase[0], c.after.phase);
        EXPECT_EQ(objBob[0], c.after.bob);
        EXPECT_EQ(objX[0], c.x);
    }
}

// --- walking ---

TEST(Walking, StepByKind) {
    struct Case {
        int32_t kind, dir, slow, fall, dx;
    };
    const Case cases[] = {
        {KindHero, 0, 1, 0, 2},        {KindWalker, 1, 1, 0, -2},     {KindWalkerB, 0, 0, 0, 2},
        {KindWalkerC, 1, 0, 0, -2},    {KindSpawned, 0, 1, 0, 2},     {KindFastWalker, 0, 1, 0, 4},
        {KindFastWalkerB, 1, 0, 0, -4}, {KindSlowWalker, 0, 1, 0, 1}, {KindSlowWalkerB, 1, 1, 0, -1},
        {KindSlowWalkerC, 0, 0, 0, 0}, {KindNone, 0, 1, 0, 0},       {KindHeroHit, 0, 1, 0, 0},
        {KindHeroHome, 1, 1, 0, 0},    {KindHero, 0, 1, 1, 0},       {KindFastWalker, 1, 1, 5, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("kind " + std::to_string(c.kind) + " fall " + std::to_string(c.fall));
        resetModuleForTest();
        clearBoardAndSlots();
        placeObject(7, c.kind, 300, 100, c.dir);
        objFall[7] = c.fall;
        objSlashState[7] = 1;  // a ramp move does not slow anyone down
        slowStep = c.slow;
        walkingStep();
        EXPECT_EQ(objX[7], 300 + c.dx);
        EXPECT_EQ(objY[7], 100);
    }
}

// A slow walker takes every remainder, each for two frames, so it completes
// a climb; a fast walker from a whole cell only sees 0, 4, 8, 12 and 16 and
// never does.
TEST(Walking, SlowWalkerClimbsTwoFramesPerPixel) {
    GameRun run;
    const std::vector<Snap> snaps = trace(run, 40, [] {
        rampBoard(TileRampUpRight);
        placeObject(0, KindSlowWalker, 160, 80, 0);
    });
    ASSERT_EQ(snaps.size(), 41u);
    // Odd frames move it, even frames do not.
    EXPECT_EQ(snaps[1].x, 161);
    EXPECT_EQ(snaps[2].x, 161);
    EXPECT_EQ(snaps[3].x, 162);
    // The bump window catches its right edge 3 pixels into the ramp cell.
    EXPECT_EQ(snaps[4].slash, 0);
    EXPECT_EQ(snaps[5].x, 163);
    EXPECT_EQ(snaps[5].slash, 1);
    std::vector<int> phases;
    for (int frame = 6; frame <= 35; ++frame) {
        EXPECT_EQ(snaps[frame].y, 80) << "frame " << frame;
        EXPECT_EQ(snaps[frame].slash, 1) << "frame " << frame;
        phases.push_back(snaps[frame].phase);
    }
    std::vector<int> expected;
    for (int v = 3; v <= 17; ++v) expected.insert(expected.end(), {v, v});
    EXPECT_EQ(phases, expected);
    // Remainder 18 seen in frame 36: one cell up, the climb is done.
    EXPECT_EQ(snaps[36].y, 60);
    EXPECT_EQ(snaps[36].x, 178);
    EXPECT_EQ(snaps[36].slash, 0);
    EXPECT_EQ(snaps[36].phase, 0);
    EXPECT_EQ(snaps[36].bob, 0);
}

TEST(Walking, FastWalkerNeverCompletesAClimb) {
    GameRun run;
    const std::vector<Snap> snaps = trace(run, 60, [] {
        rampBoard(TileRampUpRight);
        setCell(4, 7, TileWall);  // so that it paces between (4, 7) and (4, 10)
        placeObject(0, KindFastWalker, 160, 80, 0);
    });
    ASSERT_EQ(snaps.size(), 61u);
    EXPECT_EQ(snaps[1].slash, 1) << "its right edge lands 4 pixels into the ramp cell";
    std::set<int> dirs;
    for (size_t frame = 1; frame < snaps.size(); ++frame) {
        SCOPED_TRACE("frame " + std::to_string(frame));
        EXPECT_EQ(snaps[frame].y, 80);
        EXPECT_EQ(snaps[frame].slash, 1);
        EXPECT_EQ(snaps[frame].fall, 0);
        // The phase follows the position one walking step behind.
        EXPECT_EQ(snaps[frame].phase, snaps[frame - 1].x % 20);
        EXPECT_EQ(snaps[frame].x % 4, 0);
        dirs.insert(snaps[frame].dir);
    }
    EXPECT_EQ(dirs.size(), 2u) << "it turned at both walls";
}

// --- falling ---

// Row 4 is wall but for a gap at (4, 8), row 5 is wall: a hero walking along
// row 3 falls only once it is aligned over the gap, from either side.
TEST(Falling, OneCellGap) {
    for (const auto& [startX, dir] : {std::pair{120, 0}, std::pair{200, 1}}) {
        SCOPED_TRACE("from " + std::to_string(startX));
        GameRun run;
        const std::vector<Snap> snaps = trace(run, 26, [startX, dir] {
            clearBoardAndSlots();
            fillCells(4, 0, 5, 33, TileWall);
            setCell(4, 8, TileEmpty);
            placeObject(0, KindHero, startX, 60, dir);
        });
        ASSERT_EQ(snaps.size(), 27u);
        for (int frame = 1; frame <= 20; ++frame) {
            EXPECT_EQ(snaps[frame].y, 60) << "frame " << frame;
            EXPECT_EQ(snaps[frame].fall, 0) << "frame " << frame;
        }
        EXPECT_EQ(snaps[20].x, 160);
        const int fallY[] = {64, 68, 72, 76, 80};
        const int fallCount[] = {2, 3, 4, 5, 0};
        for (int i = 0; i < 5; ++i) {
            EXPECT_EQ(snaps[21 + i].x, 160) << "no walking while falling";
            EXPECT_EQ(snaps[21 + i].y, fallY[i]);
            EXPECT_EQ(snaps[21 + i].fall, fallCount[i]);
        }
        EXPECT_EQ(snaps[26].x, dir == 0 ? 162 : 158) << "walks on as soon as it stands";
        EXPECT_EQ(snaps[26].y, 80);
    }
}

TEST(Falling, ColumnOfOpenCellsWithoutPause) {
    GameRun run;
    const std::vector<Snap> snaps = trace(run, 22, [] {
        clearBoardAndSlots();
        fillCells(4, 0, 8, 33, TileWall);
        fillCells(4, 8, 7, 8, TileEmpty);
        placeObject(0, KindHero, 160, 60, 0);
    });
    for (int frame = 1; frame <= 20; ++frame) {
        SCOPED_TRACE("frame " + std::to_string(frame));
        EXPECT_EQ(snaps[frame].y, 60 + 4 * frame);
        EXPECT_EQ(snaps[frame].fall, frame % 5 == 0 ? 0 : frame % 5 + 1);
        EXPECT_EQ(snaps[frame].x, 160);
    }
    EXPECT_EQ(snaps[21].y, 140) << "stands on row 8";
    EXPECT_EQ(snaps[21].fall, 0);
    EXPECT_EQ(snaps[21].x, 162);
}

TEST(Falling, KnockedOutHeroFallsThroughEverything) {
    GameRun run;
    const std::vector<Snap> snaps = trace(run, 16, [] {
        clearBoardAndSlots();
        fillCells(4, 0, 25, 33, TileWall);
        placeObject(0, KindHeroHit, 160, 60, 0);
    });
    const int drops[] = {4, 4, 4, 4, 4, 8, 4, 4, 4, 4, 8, 4, 4, 4, 4, 8};
    for (int frame = 1; frame <= 16; ++frame) {
        EXPECT_EQ(snaps[frame].y - snaps[frame - 1].y, drops[frame - 1]) << "frame " << frame;
        EXPECT_NE(snaps[frame].fall, 0);
        EXPECT_EQ(snaps[frame].x, 160);
    }
}

// Nothing clamps a position, but the ends of the int32 range are defined:
// the object stops there instead of wrapping round.
TEST(Falling, EndsOfTheRangeAreDefined) {
    resetModuleForTest();
    clearBoardAndSlots();
    constexpr int32_t top = std::numeric_limits<int32_t>::max();
    constexpr int32_t bottom = std::numeric_limits<int32_t>::min();
    placeObject(0, KindHeroHit, 100, top - 10, 0);
    placeObject(1, KindHero, top - 1, 100, 0);
    placeObject(2, KindWalker, bottom + 1, 100, 1);
    placeObject(3, KindWalker, 100, top - 5, 0);
    objFall[3] = 4;
    placeObject(4, KindNone, 118, bottom + 3, 0);
    objSlashState[4] = 1;
    for (int i = 0; i < 20; ++i) {
        floorAndRampEntryCheck();
        rampMotionStep();
        walkingStep();
        fallingStep();
        wallBumpStep();
    }
    EXPECT_EQ(objY[0], top);
    EXPECT_EQ(objX[1], top);
    EXPECT_EQ(objX[2], bottom);
    EXPECT_EQ(objY[3], top);
    EXPECT_EQ(objY[4], bottom);
}

}  // namespace
