// Object movement: the floor and ramp-entry check, the ramp motion, walking
// and falling.  Nothing steers an object: every slot, free ones included,
// goes through these steps once a frame and only ever writes its own fields.
#include <cstdint>
#include <iterator>
#include <limits>

#include "game.h"

namespace {

// Positions are never clamped by the rules, but int32 must not overflow.  A
// sum that would leave the int32 range stops at its end instead: only an
// object left alone for months (the knocked-out hero falling for ever, a
// walker that escaped the board) can get there, and then it simply stays.
int32_t movedBy(int32_t position, int64_t delta) {
    const int64_t sum = int64_t{position} + delta;
    if (sum > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
    if (sum < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(sum);
}

// The draw offset of a ramp move, looked up by the magnitude of its phase.
// Only these seven magnitudes are keys; at any other phase the bob is kept,
// which is what shapes the sprite's path between the keys.
constexpr int32_t bobKeys[] = {2, 4, 6, 10, 12, 14, 16};
constexpr int32_t climbBob[] = {2, 4, 6, 8, 6, 4, 2};
constexpr int32_t descentBob[] = {3, 6, 8, 10, 8, 6, 3};

// For each remainder 0..19, its index among the keys, or -1.
struct BobKeyIndex {
    int32_t of[cellSize];
    constexpr BobKeyIndex() : of{} {
        for (int32_t& index : of) index = -1;
        for (int32_t i = 0; i < static_cast<int32_t>(std::size(bobKeys)); ++i) of[bobKeys[i]] = i;
    }
};
constexpr BobKeyIndex bobKeyIndex;

// A negative remainder (left of the board) is no key, so such a move never
// advances.
int32_t bobKeyOf(int32_t m) { return m >= 0 ? bobKeyIndex.of[m] : -1; }

// Walking speed in pixels per frame, by kind.
int32_t walkStepOf(int32_t kind) {
    switch (kind) {
        case KindHero:
        case KindWalker:
        case KindWalkerB:
        case KindWalkerC:
        case KindSpawned:
            return walkSpeed;
        case KindFastWalker:
        case KindFastWalkerB:
            return 2 * walkSpeed;
        case KindSlowWalker:
        case KindSlowWalkerB:
        case KindSlowWalkerC:
            return slowStep;
        default:  // free slots, the knocked-out hero and the hero at home stand
            return 0;
    }
}

// One ramp pass over slot s.  Applied twice per frame: the second pass only
// matters for a slot that holds both ramp states, where it lets the left-
// rising ramp's items have the last word over phase and bob.
void rampPass(int32_t s) {
    if (objSlashState[s] == 0 && objBackslashState[s] == 0) return;  // not on a ramp
    const int32_t m = objX[s] % cellSize;  // truncates toward zero, like the moves expect
    const int32_t key = bobKeyOf(m);

    // Climbing a right-rising ramp: one cell up just before the object
    // aligns with the next column.
    if (objSlashState[s] > 0) {
        objPhase[s] = m;
        if (key >= 0) objBob[s] = climbBob[key];
        if (m == 18) {
            objY[s] = movedBy(objY[s], -cellSize);
            objSlashState[s] = 0;
            objPhase[s] = 0;
            objBob[s] = 0;
        }
    }
    // Descending a right-rising ramp leftwards: one cell down as soon as the
    // object leaves the aligned spot, done just before it aligns again.
    if (objSlashState[s] < 0) {
        objPhase[s] = m;
        if (key >= 0) objBob[s] = descentBob[key];
        if (objSlashState[s] == -1 && m == 18) {
            objY[s] = movedBy(objY[s], cellSize);
            objSlashState[s] = -2;
        }
        if (m == 2) {
            objSlashState[s] = 0;
            objPhase[s] = 0;
            objBob[s] = 0;
        }
    }
    // Descending a left-rising ramp rightwards.
    if (objBackslashState[s] > 0) {
        objPhase[s] = -m;
        if (key >= 0) objBob[s] = descentBob[key];
        if (m == 18) {
            objY[s] = movedBy(objY[s], cellSize);
            objBackslashState[s] = 0;
            objPhase[s] = 0;
            objBob[s] = 0;
        }
    }
    // Climbing a left-rising ramp leftwards.
    if (objBackslashState[s] < 0) {
        objPhase[s] = -m;
        if (key >= 0) objBob[s] = climbBob[key];
        if (objBackslashState[s] == -1 && m == 18) {
            objY[s] = movedBy(objY[s], -cellSize);
            objBackslashState[s] = -2;
        }
        if (m == 2) {
            objBackslashState[s] = 0;
            objPhase[s] = 0;
            objBob[s] = 0;
        }
    }
}

}  // namespace

void floorAndRampEntryCheck() {
    // The floor row r is the one with 20r - 20 <= objY < 20r; rows beyond the
    // board's last one are not looked at.
    constexpr int32_t lowestY = -cellSize;
    constexpr int32_t pastLastY = cellSize * (Build::boardRows - 1);
    constexpr int32_t rightmostX = cellSize * (boardColumns - 1) - 1;  // column 32

    for (objIndex = 0; objIndex < slotCount; ++objIndex) {
        const int32_t s = objIndex;
        if (objFall[s] != 0) continue;
        const int32_t x = objX[s];
        const int32_t y = objY[s];
        if (x < 0 || x > rightmostX) continue;
        if (y < lowestY || y >= pastLastY) continue;

        // Here x and y + 20 are not negative, so C's division is the floor.
        const int32_t k = x / cellSize;
        const int32_t m = x % cellSize;
        const int32_t r = (y + cellSize) / cellSize;
        const bool aligned = m < cellSize - alignEdge;
        const bool straddling = m > 0;
        const int32_t under = cellAt(r, k);

        if (aligned && isPassable(under)) objFall[s] = 1;
        if (straddling && isPassable(under) && isPassable(cellAt(r, k + 1))) objFall[s] = 1;
        if (aligned && under == TileRampUpRight && objDir[s] == 1) objSlashState[s] = -1;
        if (straddling && under == TileRampUpLeft && objDir[s] == 0) objBackslashState[s] = 1;
    }
}

void rampMotionStep() {
    for (objIndex = 0; objIndex < slotCount; ++objIndex) {
        rampPass(objIndex);
        rampPass(objIndex);
    }
}

void walkingStep() {
    for (objIndex = 0; objIndex < slotCount; ++objIndex) {
        const int32_t s = objIndex;
        if (objFall[s] != 0) continue;
        const int32_t step = walkStepOf(objKind[s]);
        objX[s] = movedBy(objX[s], objDir[s] == 0 ? step : -step);
    }
}

void fallingStep() {
    for (objIndex = 0; objIndex < slotCount; ++objIndex) {
        const int32_t s = objIndex;
        if (objFall[s] == fallFrames) {
            objY[s] = movedBy(objY[s], fallStep);
            objFall[s] = 0;
        }
        // The knocked-out hero never stands again: its counter restarts in
        // the same frame, so it drops 8 pixels whenever a cell is done.
        if (objFall[s] != 0 || objKind[s] == KindHeroHit) {
            objY[s] = movedBy(objY[s], fallStep);
            objFall[s] = objFall[s] + 1;
        }
    }
}
