// Wall bumps, the goal, ramp blocking and the hero hit.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <filesystem>
#include <limits>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "game.h"
#include "harness.h"
#include "game_run.h"
#include "sweeping_wall_bump.h"
#include "kit.h"
#include "scripted_kit.h"

namespace {

// Used as wild slot positions so that both wall-bump implementations and the hero hit meet the
// int32 extremes, where careless position arithmetic would overflow.
constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
constexpr int32_t kMin = std::numeric_limits<int32_t>::min();

// A snapshot of the seven per-slot arrays that the bump step can read or change. now() copies the
// globals in and restore() writes them back, so two implementations can start from the same state.
// The defaulted == compares all seven arrays element by element.
struct Slots {
    std::array<int32_t, slotCount> kind, x, y, dir, fall, slash, back;
    static Slots now() {
        Slots out;
        std::copy_n(objKind, slotCount, out.kind.begin());
        std::copy_n(objX, slotCount, out.x.begin());
        std::copy_n(objY, slotCount, out.y.begin());
        std::copy_n(objDir, slotCount, out.dir.begin());
        std::copy_n(objFall, slotCount, out.fall.begin());
        std::copy_n(objSlashState, slotCount, out.slash.begin());
        std::copy_n(objBackslashState, slotCount, out.back.begin());
        return out;
    }
    void restore() const {
        std::copy(kind.begin(), kind.end(), objKind);
        std::copy(x.begin(), x.end(), objX);
        std::copy(y.begin(), y.end(), objY);
        std::copy(dir.begin(), dir.end(), objDir);
        std::copy(fall.begin(), fall.end(), objFall);
        std::copy(slash.begin(), slash.end(), objSlashState);
        std::copy(back.begin(), back.end(), objBackslashState);
    }
    bool operator==(const Slots&) const = default;
};

// Random boards and slots, biased so that most slots stand on a row and many
// sit in or next to a window, with the odd wild position thrown in.
void randomState(std::mt19937& rng) {
    // The pool of board codes drawn for every cell. Repeated entries are drawn more often.
    const int32_t codes[] = {0, 0, 0, 4, 7, 8, 2, 3, 6, 9, 14, 18, 18, 19, 19, 20, 21, 22};
    std::uniform_int_distribution<int> codePick(0, static_cast<int>(std::size(codes)) - 1);
    for (int32_t& cell : board) cell = codes[codePick(rng)];

    const int32_t kinds[] = {KindNone, KindHero, KindHero, KindWalker, KindFastWalker, KindHeroHome,
                             KindHeroHit};
    // Extreme positions: both int32 limits, values a few steps inside them, a large negative value
    // and a few mid-range ones.
    const int32_t wild[] = {kMin, kMin + 7, -1000003, 663, 664, 683, 684, 700, kMax - 19, kMax};
    std::uniform_int_distribution<int> pct(0, 99);
    std::uniform_int_distribution<int> xNear(-60, 720);
    std::uniform_int_distribution<int> row(-2, 27);
    std::uniform_int_distribution<int> yAny(-60, 560);
    std::uniform_int_distribution<int> small(0, 9);
    for (int s = 0; s < slotCount; ++s) {
        // small gives 0 to 9, and taken mod 7 it picks indices 0 to 2 twice each. So KindNone
        // comes up 2 times in 10, KindHero 4 in 10 (indices 1 and 2), and each other kind 1 in 10.
        objKind[s] = kinds[static_cast<size_t>(small(rng)) % std::size(kinds)];
        // 5 in 100 slots get a wild x. The rest fall between -60 and 720.
        objX[s] = pct(rng) < 5 ? wild[small(rng)] : xNear(rng);
        // 85 in 100 slots sit exactly on a row boundary (20 times -2 to 27, so -40 to 540). The
        // rest split evenly between any y from -60 to 560 and a wild value.
        objY[s] = pct(rng) < 85 ? 20 * row(rng) : (pct(rng) < 50 ? yAny(rng) : wild[small(rng)]);
        objDir[s] = pct(rng) < 50 ? 0 : 1;
        // 80 in 100 slots are not falling. The others get a fall value of 1 to 5 (small mod 5 is 0
        // to 4, plus 1).
        objFall[s] = pct(rng) < 80 ? 0 : 1 + small(rng) % 5;
        // 40 in 100 slots get a nonzero-capable ramp state: small mod 4 minus 2 gives -2 to 1. The
        // same rule is used for the backslash state.
        objSlashState[s] = pct(rng) < 60 ? 0 : small(rng) % 4 - 2;
        objBackslashState[s] = pct(rng) < 60 ? 0 : small(rng) % 4 - 2;
    }
}

// Checks wallBumpStep against sweepingWallBump on 300 random states. Both must leave every slot
// array identical and ask for the goal music the same number of times.
TEST(WallBump, LookupMatchesTheFullSweep) {
    // A fixed seed makes every round, and any failing round number, reproducible.
    std::mt19937 rng(20240601);
    int bumps = 0, homes = 0;
    for (int round = 0; round < 300; ++round) {
        // Module and scripted-call state are reset each round, so nothing carries over from the
        // previous round.
        resetModuleForTest();
        scripted::reset();
        randomState(rng);
        const Slots before = Slots::now();

        wallBumpStep();
        const Slots fast = Slots::now();
        // No kit runs here: the goal tune is asked for, not played.
        const size_t fastMusic = scripted::callsOf("StartMusicFile").size();

        // The first step has already changed the globals, so the saved state must be put back
        // before the sweep runs. Otherwise the sweep would start from the post-bump state.
        before.restore();
        sweepingWallBump();
        const Slots sweep = Slots::now();
        // The scripted call log is not cleared between the two runs, so the fast run's count is
        // subtracted to get the sweep's own count.
        const size_t sweepMusic = scripted::callsOf("StartMusicFile").size() - fastMusic;

        ASSERT_TRUE(fast == sweep) << "round " << round;
        ASSERT_EQ(fastMusic, sweepMusic) << "round " << round;
        // A bump is counted as any slot whose direction changed between the start state and the
        // result.
        for (int s = 0; s < slotCount; ++s) bumps += before.dir[s] != fast.dir[s];
        homes += static_cast<int>(fastMusic);
    }
    // The states must actually exercise the rule, goal included.
    EXPECT_GT(bumps, 1000);
    // Each StartMusicFile request in the fast run counts as one hero reaching home.
    EXPECT_GT(homes, 5);
}

// --- one slot against one cell ---

constexpr int32_t kRight = 0, kLeft = 1;  // objDir

// fall defaults to 0, so cases written with plain braces describe a standing object.
struct Slot {
    int32_t kind, x, y, dir;
    int32_t fall = 0;
};
// Both ramp states default to 0, so an empty {} means no ramp movement before or after.
struct RampStates {
    int32_t slash = 0, back = 0;  // objSlashState, objBackslashState
};
struct Cell {
    int32_t row, column, code;
};

// One scenario: a single slot, a single non-empty board cell, and the direction, ramp states and
// kind expected after one wallBumpStep.
struct BumpCase {
    const char* what;
    Slot slot;
    RampStates ramps;
    Cell cell;  // the one cell that is not empty
    int32_t dirAfter;
    RampStates rampsAfter;
    int32_t kindAfter;
};

// Facing right, a wall at (3, 3) is met at right-edge overlaps of 3 and 4
// pixels (objX 43, 44); facing left, the wall is met by the left edge 1 to 4
// pixels into it (objX 76 to 79).
const BumpCase kBumpCases[] = {
    {"right, overlap 4", {KindWalker, 44, 60, kRight}, {}, {3, 3, TileWall}, kLeft, {}, KindWalker},
    {"right, overlap 3", {KindWalker, 43, 60, kRight}, {}, {3, 3, TileWall}, kLeft, {}, KindWalker},
    {"right, overlap 2", {KindWalker, 42, 60, kRight}, {}, {3, 3, TileWall}, kRight, {}, KindWalker},
    {"right, overlap 5", {KindWalker, 45, 60, kRight}, {}, {3, 3, TileWall}, kRight, {}, KindWalker},
    {"left, overlap 1", {KindWalker, 79, 60, kLeft}, {}, {3, 3, TileBlock}, kRight, {}, KindWalker},
    {"left, overlap 4", {KindWalker, 76, 60, kLeft}, {}, {3, 3, TileBlock}, kRight, {}, KindWalker},
    {"left, overlap 5", {KindWalker, 75, 60, kLeft}, {}, {3, 3, TileBlock}, kLeft, {}, KindWalker},
    {"left, no overlap", {KindWalker, 80, 60, kLeft}, {}, {3, 3, TileBlock}, kLeft, {}, KindWalker},
    {"falling objects never bump", {.kind = KindWalker, .x = 44, .y = 60, .dir = kRight, .fall = 1}, {}, {3, 3, TileWall}, kRight, {}, KindWalker},
    {"only on a row boundary", {KindWalker, 44, 61, kRight}, {}, {3, 3, TileWall}, kRight, {}, KindWalker},
    {"free slots bump too", {KindNone, 44, 60, kRight}, {}, {3, 3, TileWall}, kLeft, {}, KindNone},
    {"open switch blocks are passable", {KindWalker, 44, 60, kRight}, {}, {3, 3, TileSwitchAOpen}, kRight, {}, KindWalker},
    {"closed switch blocks are not", {KindWalker, 44, 60, kRight}, {}, {3, 3, TileSwitchBClosed}, kLeft, {}, KindWalker},
    // The goal.
    {"hero reaches home", {KindHero, 44, 60, kRight}, {}, {3, 3, TileGoal}, kLeft, {}, KindHeroHome},
    {"hero reaches home facing left", {KindHero, 78, 60, kLeft}, {}, {3, 3, TileGoal}, kRight, {}, KindHeroHome},
    {"a walker only turns at the goal", {KindWalker, 44, 60, kRight}, {}, {3, 3, TileGoal}, kLeft, {}, KindWalker},
    {"a falling hero passes the goal", {.kind = KindHero, .x = 44, .y = 60, .dir = kRight, .fall = 2}, {}, {3, 3, TileGoal}, kRight, {}, KindHero},
    {"home is not reached twice", {KindHeroHome, 44, 60, kRight}, {}, {3, 3, TileGoal}, kLeft, {}, KindHeroHome},
    // Ramps.
    {"right at an up-right ramp climbs", {KindWalker, 44, 60, kRight}, {}, {3, 3, TileRampUpRight}, kRight, {.slash = 1}, KindWalker},
    {"right at an up-right ramp, already moving", {KindWalker, 44, 60, kRight}, {.slash = -2}, {3, 3, TileRampUpRight}, kRight, {.slash = -2}, KindWalker},
    {"right at an up-left ramp walks on", {KindWalker, 44, 60, kRight}, {}, {3, 3, TileRampUpLeft}, kRight, {}, KindWalker},
    {"left at an up-left ramp climbs", {KindWalker, 78, 60, kLeft}, {.back = -2}, {3, 3, TileRampUpLeft}, kLeft, {.back = -1}, KindWalker},
    {"left climb start looks at the other state", {KindWalker, 78, 60, kLeft}, {.slash = -1}, {3, 3, TileRampUpLeft}, kLeft, {.slash = -1}, KindWalker},
    {"left at an up-right ramp walks on", {KindWalker, 78, 60, kLeft}, {}, {3, 3, TileRampUpRight}, kLeft, {}, KindWalker},
    {"a blocked up-right ramp is a wall", {KindWalker, 44, 60, kRight}, {}, {3, 3, TileRampUpRightBlocked}, kLeft, {}, KindWalker},
    {"a blocked up-left ramp is a wall", {KindWalker, 78, 60, kLeft}, {}, {3, 3, TileRampUpLeftBlocked}, kRight, {}, KindWalker},
    // The board's edges.
    {"left of column 0: the row above's last cell", {KindWalker, -1, 60, kLeft}, {}, {2, 33, TileWall}, kRight, {}, KindWalker},
    {"objX -4 is still in column 0's window", {KindWalker, -4, 60, kLeft}, {}, {2, 33, TileWall}, kRight, {}, KindWalker},
    {"objX -5 is in no window", {KindWalker, -5, 60, kLeft}, {}, {2, 33, TileWall}, kLeft, {}, KindWalker},
    {"row 0's left edge tests element 0", {KindWalker, -2, 0, kLeft}, {}, {0, -1, TileWall}, kRight, {}, KindWalker},
    {"right edge reaching column 0", {KindWalker, -17, 60, kRight}, {}, {3, 0, TileWall}, kLeft, {}, KindWalker},
    {"right edge short of column 0", {KindWalker, -18, 60, kRight}, {}, {3, 0, TileWall}, kRight, {}, KindWalker},
    {"(25, 33) lies outside the board", {KindWalker, 644, 500, kRight}, {}, {3, 3, TileEmpty}, kLeft, {}, KindWalker},
    {"column 34 is never tested", {KindWalker, 664, 60, kRight}, {}, {4, 0, TileWall}, kRight, {}, KindWalker},
    {"row 26 is never tested", {KindWalker, 44, 520, kRight}, {}, {3, 3, TileEmpty}, kRight, {}, KindWalker},
    {"far right", {KindWalker, kMax, 60, kRight}, {}, {3, 3, TileWall}, kRight, {}, KindWalker},
    {"far left", {KindWalker, kMin, 60, kLeft}, {}, {3, 3, TileWall}, kLeft, {}, KindWalker},
};

// Each case runs on a cleared board with one cell set and the object in slot 5. After one bump it
// checks direction, ramp states and kind, and that x and y are unchanged. A bump only turns,
// starts a climb or sends the hero home; it never moves the object.
TEST(WallBump, Cases) {
    for (const BumpCase& c : kBumpCases) {
        SCOPED_TRACE(c.what);
        resetModuleForTest();
        scripted::reset();
        clearBoardAndSlots();
        // The cell goes through cellElement and setBoardAt rather than direct indexing, because
        // edge cases use column -1 or cells off the board.
        setBoardAt(cellElement(c.cell.row, c.cell.column), c.cell.code);
        placeObject(5, c.slot.kind, c.slot.x, c.slot.y, c.slot.dir);
        objFall[5] = c.slot.fall;
        objSlashState[5] = c.ramps.slash;
        objBackslashState[5] = c.ramps.back;
        wallBumpStep();
        EXPECT_EQ(objDir[5], c.dirAfter);
        EXPECT_EQ(objSlashState[5], c.rampsAfter.slash);
        EXPECT_EQ(objBackslashState[5], c.rampsAfter.back);
        EXPECT_EQ(objKind[5], c.kindAfter);
        EXPECT_EQ(objX[5], c.slot.x);
        EXPECT_EQ(objY[5], c.slot.y);
        // Music is expected only when a hero becomes home in this step. A slot that starts as
        // KindHeroHome keeps its kind and must request nothing.
        const bool home = c.slot.kind == KindHero && c.kindAfter == KindHeroHome;
        // No kit runs here: the goal tune is asked for, not played.
        EXPECT_EQ(scripted::callsOf("StartMusicFile"), home ? std::vector<std::string>{"\"KQ-ji01.mid\",1"}
                                                            : std::vector<std::string>{});
    }
}

// Walking into a wall, step by step: the overlap at the turn depends on the
// speed, and a fast walker at objX mod 4 of 1 or 2 slips past every
// right-facing window.
TEST(WallBump, OverlapAtTheTurn) {
    // turnX of 0 can stand for never, because no expected turn happens at objX 0 in these cases.
    struct Case {
        int32_t kind, startX, dir;
        int32_t turnX;  // objX at the turn, or 0 for never
    };
    // The wall is cell (3, 10): pixels 200 to 219.
    const Case cases[] = {
        {KindHero, 100, 0, 184},       // right edge 4 pixels in
        {KindHero, 300, 1, 218},       // left edge 2 pixels in
        {KindSlowWalker, 100, 0, 183}, // 3 pixels
        {KindSlowWalker, 300, 1, 219}, // 1 pixel
        {KindFastWalker, 100, 0, 184},
        {KindFastWalker, 101, 0, 0},
        {KindFastWalker, 102, 0, 0},
        {KindFastWalker, 103, 0, 183},
        {KindFastWalker, 300, 1, 216},
        {KindFastWalker, 301, 1, 217},
        {KindFastWalker, 302, 1, 218},
        {KindFastWalker, 303, 1, 219},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("kind " + std::to_string(c.kind) + " from " + std::to_string(c.startX));
        resetModuleForTest();
        clearBoardAndSlots();
        // Worked example: the wall spans pixels 200 to 219. A hero at objX 184 covers 184 to 203,
        // so its right edge is 4 pixels in, and that is where it turns.
        setCell(3, 10, TileWall);
        placeObject(0, c.kind, c.startX, 60, c.dir);
        // slowStep is fixed at the same value before every case, so each kind starts from the same
        // step state.
        slowStep = 1;
        int32_t turnedAt = 0;
        // Each frame walks, then bumps. The loop stops at the first change of direction, recording
        // objX there, or after 200 frames with no turn.
        for (int frame = 0; frame < 200 && turnedAt == 0; ++frame) {
            walkingStep();
            wallBumpStep();
            if (objDir[0] != c.dir) turnedAt = objX[0];
        }
        EXPECT_EQ(turnedAt, c.turnX);
    }
}

// Left alone on the release level, the walker comes back along row 4 and
// climbs the up-left ramp at (4, 3).  The climb lifts it into row 3 with its
// left edge 4 pixels into the block at (3, 3), which turns it; facing right
// over the ramp it then descends again.
TEST(WallBump, ReleaseWalkerTurnsAtTheBlockAboveARamp) {
    // Runs the release level untouched. Slot 1 is the walker.
    GameRun run;
    // Keyed by frame number, so a frame that never ran compares as all zeros.
    std::map<int, std::array<int32_t, 5>> walker;  // x, y, dir, slash, backslash
    // Only frames 190 to 194 are recorded, covering the approach, climb, turn and descent.
    run.afterFrame = [&](int frame) {
        if (frame >= 190 && frame <= 194)
            walker[frame] = {objX[1], objY[1], objDir[1], objSlashState[1], objBackslashState[1]};
    };
    run.runIdle(194);
    EXPECT_EQ(walker[190], (std::array<int32_t, 5>{80, 80, 1, 0, 0}));
    EXPECT_EQ(walker[191], (std::array<int32_t, 5>{78, 80, 1, 0, -1})) << "the climb starts";
    EXPECT_EQ(walker[192], (std::array<int32_t, 5>{76, 60, 0, 0, -2})) << "lifted, and turned";
    EXPECT_EQ(walker[193], (std::array<int32_t, 5>{78, 60, 0, 0, 1})) << "descending";
    EXPECT_EQ(walker[194], (std::array<int32_t, 5>{80, 80, 0, 0, 0}));
}

// Left alone, the hero of the release level paces between the wall at (3, 0)
// and the block at (3, 3) for good.  Put walking right along row 22, it gets
// home at the goal's wall.
TEST(Goal, HeroReachesHomeOnTheReleaseLevel) {
    // The hero in slot 0 is repositioned by setup. The run supplies both the level music and the
    // goal music file.
    GameRun run;
    int homeFrame = 0;
    int32_t homeX = 0, homeY = 0, homeDir = -1;
    run.assets = {"FIELD2_D.MID", "KQ-ji01.mid"};
    run.setup = [] { placeObject(0, KindHero, 460, 440, 0); };  // screen cell (22, 23)
    run.afterFrame = [&](int frame) {
        // The homeFrame == 0 guard records only the first frame the hero is home. Later frames
        // must not overwrite it; the checks after the run confirm that it stays home.
        if (homeFrame == 0 && objKind[0] == KindHeroHome) {
            homeFrame = frame;
            homeX = objX[0];
            homeY = objY[0];
            homeDir = objDir[0];
        }
    };
    run.runIdle(120);
    ASSERT_NE(homeFrame, 0);
    EXPECT_EQ(homeFrame, 42);
    EXPECT_EQ(homeX, 544);
    EXPECT_EQ(homeY, 440);
    EXPECT_EQ(homeDir, 1);
    EXPECT_EQ(scripted::musicStarted(homeFrame), std::vector<std::string>{"KQ-ji01.mid"});
    // Two music starts in total: the level music at the start, and the goal music once. Staying
    // home must not request it again.
    EXPECT_EQ(scripted::musicStarted().size(), 2u) << "the level music, then the goal music once";
    EXPECT_EQ(objKind[0], KindHeroHome) << "stays home";
    EXPECT_EQ(objX[0], 544);
}

// --- ramp blocking ---

TEST(RampBlocking, FirstStepOnTheReleaseLevel) {
    // resetLevel loads the release level's board, so the blocking step runs on real ramps.
    resetModuleForTest();
    resetLevel();
    std::vector<int32_t> before(board, board + Build::boardSize);
    rampBlockingStep();
    std::map<int, int32_t> changed;
    // Only elements whose code changed are kept, mapped to their new code.
    for (int e = 0; e < Build::boardSize; ++e)
        if (board[e] != before[static_cast<size_t>(e)]) changed[e] = board[e];
    const std::map<int, int32_t> expected = {
        {187, TileRampUpLeftBlocked},  {222, TileRampUpLeftBlocked}, {330, TileRampUpLeftBlocked},
        {531, TileRampUpRightBlocked}, {564, TileRampUpRightBlocked},
    };
    EXPECT_EQ(changed, expected);
    // Worked out afresh every frame: a second pass changes nothing.
    std::vector<int32_t> once(board, board + Build::boardSize);
    rampBlockingStep();
    EXPECT_EQ(std::vector<int32_t>(board, board + Build::boardSize), once);
}

// Per-frame record for the cleared-ramp test: the ramp cell's code, then the walker's x, y,
// direction and slash state.
struct Snapshot {
    int32_t ramp, x, y, dir, slash;
};

// offset is one of the neighbour constants added to the ramp's element number. neighbour is the
// code put at that element.
struct BlockCase {
    const char* what;
    int32_t element, code;           // the ramp
    int32_t offset, neighbour;       // one neighbour element and its code
    int32_t after;
};

const BlockCase kBlockCases[] = {
    {"up-left, ghost to its right", 300, TileRampUpLeft, neighbourRight, TileGhost, TileRampUpLeft},
    {"up-left, open switch to its right", 300, TileRampUpLeft, neighbourRight, TileSwitchAOpen, TileRampUpLeftBlocked},
    {"up-left, block up-right", 300, TileRampUpLeft, neighbourUpRight, TileBlock, TileRampUpLeftBlocked},
    {"up-left, wall on its high side", 300, TileRampUpLeft, neighbourLeft, TileWall, TileRampUpLeft},
    {"up-left, wall above", 300, TileRampUpLeft, neighbourUp, TileWall, TileRampUpLeft},
    {"up-right, block to its left", 300, TileRampUpRight, neighbourLeft, TileBlock, TileRampUpRightBlocked},
    {"up-right, open switch up-left", 300, TileRampUpRight, neighbourUpLeft, TileSwitchBOpen, TileRampUpRightBlocked},
    {"up-right, wall on its high side", 300, TileRampUpRight, neighbourRight, TileWall, TileRampUpRight},
    {"blocked up-left, cleared", 300, TileRampUpLeftBlocked, neighbourRight, TileGhost, TileRampUpLeft},
    {"blocked up-right, cleared", 300, TileRampUpRightBlocked, neighbourLeft, TileEmpty, TileRampUpRight},
    {"blocked up-left, still obstructed", 300, TileRampUpLeftBlocked, neighbourUpRight, TileSolid, TileRampUpLeftBlocked},
    {"blocked up-right, still obstructed", 300, TileRampUpRightBlocked, neighbourUpLeft, TileRampUpRight, TileRampUpRightBlocked},
    // Edges of the element arithmetic.
    {"up-right in stored column 0 is never blocked", 5 * boardColumns, TileRampUpRight, neighbourLeft, TileWall, TileRampUpRight},
    {"up-right in stored column 0, wall up-left", 5 * boardColumns, TileRampUpRight, neighbourUpLeft, TileWall, TileRampUpRight},
    {"up-right in screen column 0 sees the row above's end", 5 * boardColumns + 1, TileRampUpRight, neighbourLeft, TileWall, TileRampUpRightBlocked},
    {"up-left among elements 0..32: up-right is outside", 32, TileRampUpLeft, neighbourRight, TileEmpty, TileRampUpLeftBlocked},
    {"up-left at element 33 sees element 0", 33, TileRampUpLeft, neighbourUpRight, TileEmpty, TileRampUpLeft},
    {"up-right among elements 1..34: up-left is outside", 20, TileRampUpRight, neighbourLeft, TileEmpty, TileRampUpRightBlocked},
    {"up-left at the last element: right is outside", Build::boardSize - 1, TileRampUpLeft, neighbourUpRight, TileEmpty, TileRampUpLeftBlocked},
};

// The ramp is written straight into board, but the neighbour goes through setBoardAt and boardAt,
// because several cases put element + offset outside the board (element 32 or the last element,
// for example).
TEST(RampBlocking, Cases) {
    for (const BlockCase& c : kBlockCases) {
        SCOPED_TRACE(c.what);
        resetModuleForTest();
        clearBoardAndSlots();
        board[c.element] = c.code;
        setBoardAt(c.element + c.offset, c.neighbour);
        rampBlockingStep();
        EXPECT_EQ(board[c.element], c.after);
        // The neighbour's code must survive the step: ramp blocking only ever rewrites ramp cells.
        EXPECT_EQ(boardAt(c.element + c.offset), c.neighbour) << "only ramps change";
    }
}

// An obstruction cleared late in frame 3 reopens the ramp in frame 4's
// blocking step.  The walker turned at the blocked ramp before; the next time
// it comes along it climbs.
TEST(RampBlocking, ClearedRampIsClimbedAgain) {
    GameRun run;
    std::map<int, Snapshot> seen;
    // Builds a wall floor along row 5, a wall at (4, 6) and an up-right ramp at (4, 9), with a
    // block at (3, 8) up-left of the ramp, so the ramp starts blocked. The walker starts in slot 0
    // at (160, 80), facing right.
    run.setup = [] {
        clearBoardAndSlots();
        fillCells(5, 0, 5, 33, TileWall);
        setCell(4, 6, TileWall);
        setCell(4, 9, TileRampUpRight);
        setCell(3, 8, TileBlock);  // up-left of the ramp
        placeObject(0, KindWalker, 160, 80, 0);
    };
    run.afterFrame = [&](int frame) {
        // Clearing the block after frame 3 stands in for a player's click. The ramp stays blocked
        // in frame 3's snapshot and reopens when frame 4's blocking step runs.
        if (frame == 3) setCell(3, 8, TileEmpty);  // as a click would
        seen[frame] = {cellAt(4, 9), objX[0], objY[0], objDir[0], objSlashState[0]};
    };
    // Worked example: cell (4, 9) spans x 180 to 199. At objX 164 the walker's right edge is at
    // 183, 4 pixels in. That is why x 164 is checked both for the first turn and for the later
    // climb start.
    run.runIdle(36);
    EXPECT_EQ(seen[1].ramp, TileRampUpRightBlocked);
    EXPECT_EQ(seen[2].dir, 1) << "turned at the blocked ramp like at a wall";
    EXPECT_EQ(seen[2].x, 164);
    EXPECT_EQ(seen[3].ramp, TileRampUpRightBlocked);
    EXPECT_EQ(seen[4].ramp, TileRampUpRight);
    EXPECT_EQ(seen[15].dir, 0) << "turned at the wall at (4, 6)";
    EXPECT_EQ(seen[15].x, 138);
    EXPECT_EQ(seen[28].x, 164);
    EXPECT_EQ(seen[28].dir, 0);
    EXPECT_EQ(seen[28].slash, 1) << "this time the climb starts";
    EXPECT_EQ(seen[35].y, 80);
    EXPECT_EQ(seen[36].y, 60);
    EXPECT_EQ(seen[36].slash, 0);
}

// --- the hero hit ---

struct HitCase {
    // dx and dy place the attacker relative to the victim. The cases show a hit needs a horizontal
    // gap of at most 15 and a vertical gap of at most 19, above or below.
    const char* what;
    int32_t attacker, dx, dy;
    int32_t victim;
    bool hit;
};

const HitCase kHitCases[] = {
    {"level, 15 pixels right", KindWalker, 15, 0, KindHero, true},
    {"level, 16 pixels right", KindWalker, 16, 0, KindHero, false},
    {"level, 15 pixels left", KindWalker, -15, 0, KindHero, true},
    {"level, 16 pixels left", KindWalker, -16, 0, KindHero, false},
    {"19 pixels above", KindWalker, 0, -19, KindHero, true},
    {"20 pixels above", KindWalker, 0, -20, KindHero, false},
    {"19 pixels below, 15 aside", KindWalker, 15, 19, KindHero, true},
    {"20 pixels below", KindWalker, 0, 20, KindHero, false},
    {"fast walker", KindFastWalker, 0, 0, KindHero, true},
    {"slow walker C", KindSlowWalkerC, 0, 0, KindHero, true},
    {"spawned walker", KindSpawned, 0, 0, KindHero, true},
    {"any other kind is hostile", 4, 0, 0, KindHero, true},
    {"free slot", KindNone, 0, 0, KindHero, false},
    {"another hero", KindHero, 0, 0, KindHero, false},
    {"knocked-out hero", KindHeroHit, 0, 0, KindHero, false},
    {"hero at home", KindHeroHome, 0, 0, KindHero, false},
    {"a hero at home cannot be hit", KindWalker, 0, 0, KindHeroHome, false},
    {"a walker is no victim", KindWalker, 0, 0, KindWalker, false},
};

// The victim is in slot 0 at (200, 100) and the attacker in slot 9, offset by dx and dy. One
// heroHitStep must knock out only a hero victim, never change the attacker, and set hitSoundState
// to 2 on a hit or leave it 0.
TEST(HeroHit, Cases) {
    for (const HitCase& c : kHitCases) {
        SCOPED_TRACE(c.what);
        resetModuleForTest();
        clearBoardAndSlots();
        placeObject(0, c.victim, 200, 100, 0);
        placeObject(9, c.attacker, 200 + c.dx, 100 + c.dy, 1);
        // objPhase and objBob are set to nonzero values so that a hit test that used drawing
        // offsets would give different results.
        objPhase[9] = 15;  // drawing offsets play no part
        objBob[0] = 10;
        heroHitStep();
        EXPECT_EQ(objKind[0], c.hit ? KindHeroHit : c.victim);
        EXPECT_EQ(objKind[9], c.attacker);
        EXPECT_EQ(hitSoundState, c.hit ? 2 : 0);
    }
}

// Positions at the int32 limits. Slot 1 is 3 pixels right of and below the hero, so it must hit.
// Slot 2 at kMin is far away and must not wrap round into range.
TEST(HeroHit, FarPositionsDoNotOverflow) {
    resetModuleForTest();
    clearBoardAndSlots();
    placeObject(0, KindHero, kMax - 3, kMax - 3, 0);
    placeObject(1, KindWalker, kMax, kMax, 0);
    placeObject(2, KindWalker, kMin, kMin, 0);
    heroHitStep();
    EXPECT_EQ(objKind[0], KindHeroHit);
    // placeObject sets the kind back to KindHero after the first knock-out. Now the hero is 19
    // pixels below slot 2 at the low limit, which must still count as a hit.
    placeObject(0, KindHero, kMin, kMin + 19, 0);
    heroHitStep();
    EXPECT_EQ(objKind[0], KindHeroHit);
}

// Two walkers reach the hero in the same frame: one knock-out, one sound,
// then silence while the hero falls.
TEST(HeroHit, TwoAttackersOneSound) {
    // The sound file has to exist on disk, because this run loads real assets.
    ASSERT_TRUE(std::filesystem::exists(ASSETS_DIR "/puu79_a.wav")) << "run tools/make_assets.py";
    GameRun run;
    run.withAssets = true;
    std::vector<int32_t> states;
    run.setup = [] {
        clearBoardAndSlots();
        // A wall floor along row 4 holds all three objects on row 3. Walkers 10 pixels to either
        // side of the hero both hit in the first frame.
        fillCells(4, 0, 4, 33, TileWall);
        placeObject(0, KindHero, 200, 60, 0);
        placeObject(3, KindWalker, 210, 60, 1);
        placeObject(4, KindWalker, 190, 60, 0);
    };
    run.afterFrame = [&](int) { states.push_back(hitSoundState); };
    run.runIdle(5);
    // hitSoundState reads 3 after every one of the five frames. Together with the single sound in
    // frame 1, this shows that the second attacker and the falling frames start no further sound.
    EXPECT_EQ(states, (std::vector<int32_t>{3, 3, 3, 3, 3}));
    EXPECT_EQ(scripted::soundsStarted(1), std::vector<std::string>{"puu79_a.wav"});
    EXPECT_EQ(scripted::soundsStarted().size(), 1u);
    EXPECT_EQ(objKind[0], KindHeroHit);
}

// hitSoundState stays 3 across a restart, and the next knock-out plays the
// sound again.
TEST(HeroHit, SoundAgainAfterRestart) {
    ASSERT_TRUE(std::filesystem::exists(ASSETS_DIR "/puu79_a.wav")) << "run tools/make_assets.py";
    GameRun run;
    run.withAssets = true;
    // Six frames of input. Index 2 is the third frame, so the restart key is pressed in frame 3.
    run.input.resize(6);
    run.input[2].space = true;  // frame 3 restarts
    std::vector<int32_t> states, kinds;
    // A walker 10 pixels right of the hero knocks it out in frame 1.
    run.setup = [] { placeObject(1, KindWalker, objX[0] + 10, objY[0], 1); };
    run.afterFrame = [&](int frame) {
        states.push_back(hitSoundState);
        kinds.push_back(objKind[0]);
        // After frame 4, once the restart has brought the hero back, a walker placed 10 pixels to
        // its left knocks it out again in frame 5.
        if (frame == 4) placeObject(1, KindWalker, objX[0] - 10, objY[0], 0);
    };
    run.run();
    // hitSoundState is 3 after all six frames, the restart included, yet a second sound starts in
    // frame 5.
    EXPECT_EQ(states, (std::vector<int32_t>{3, 3, 3, 3, 3, 3}));
    EXPECT_EQ(kinds, (std::vector<int32_t>{KindHeroHit, KindHeroHit, KindHero, KindHero, KindHeroHit,
                                           KindHeroHit}));
    EXPECT_EQ(scripted::soundsStarted(1), std::vector<std::string>{"puu79_a.wav"});
    EXPECT_EQ(scripted::soundsStarted(5), std::vector<std::string>{"puu79_a.wav"});
    EXPECT_EQ(scripted::soundsStarted().size(), 2u);
    EXPECT_EQ(objKind[0], KindHeroHit);
}

}  // namespace
