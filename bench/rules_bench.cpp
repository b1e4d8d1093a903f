// The rule steps of one frame, from the floor check to the hit sound, on the
// release level and on a crowded board, with the bump rule's full sweep over
// every cell and slot measured beside the per-slot lookup the game uses.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "game.h"

namespace {

void ruleSteps() {
    floorAndRampEntryCheck();
    rampMotionStep();
    walkingStep();
    fallingStep();
    wallBumpStep();
    rampBlockingStep();
    heroHitStep();
    hitSoundStep();
}

// The bump rule visiting every row, column and slot.
void sweepingWallBump() {
    for (rowIndex = 0; rowIndex < Build::boardRows; ++rowIndex) {
        for (colIndex = 0; colIndex < boardColumns; ++colIndex) {
            for (objIndex = 0; objIndex < slotCount; ++objIndex) {
                const int32_t s = objIndex, r = rowIndex, k = colIndex;
                if (objFall[s] != 0 || int64_t{objY[s]} != int64_t{cellSize} * r) continue;
                const int64_t x = objX[s];
                const bool right = objDir[s] == 0;
                int32_t t;
                if (right) {
                    if (!(20 * k + bumpNear < x + 20 && x + 20 < 20 * k + bumpFar)) continue;
                    t = cellAt(r, k);
                } else {
                    if (!(20 * k - bumpFar < x && x < 20 * k)) continue;
                    t = cellAt(r, k - 1);
                }
                if (isPassable(t)) continue;
                if (objKind[s] == KindHero && t == TileGoal) objKind[s] = KindHeroHome;
                if (right && t == TileRampUpRight && objSlashState[s] == 0) objSlashState[s] = 1;
                if (!right && t == TileRampUpLeft && objSlashState[s] == 0) objBackslashState[s] = -1;
                if (t != TileRampUpLeft && t != TileRampUpRight) objDir[s] = right ? 1 : 0;
            }
        }
    }
}

void releaseLevel() {
    resetModuleForTest();
    resetLevel();
}

// Every slot a walker, on the release level's open cells that have a floor,
// facing alternately right and left.
void crowdedLevel() {
    resetModuleForTest();
    resetLevel();
    const int32_t kinds[] = {KindWalker, KindFastWalker, KindSlowWalker, KindWalkerB, KindSpawned};
    int32_t s = 0;
    for (int32_t r = 1; r < 23 && s < slotCount; ++r) {
        for (int32_t k = 1; k < 31 && s < slotCount; ++k) {
            if (cellAt(r, k) != TileEmpty || isPassable(cellAt(r + 1, k))) continue;
            objKind[s] = kinds[s % 5];
            objX[s] = k * cellSize;
            objY[s] = r * cellSize;
            objDir[s] = s % 2;
            ++s;
        }
    }
    // Not enough floor for all: the rest stack up on the floors already used.
    for (int32_t t = 0; s < slotCount; ++s, ++t) {
        objKind[s] = kinds[s % 5];
        objX[s] = objX[t] + 2;
        objY[s] = objY[t];
        objDir[s] = 1 - objDir[t];
    }
}

void BM_RuleSteps_ReleaseLevel(benchmark::State& state) {
    releaseLevel();
    for (auto _ : state) {
        ruleSteps();
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_RuleSteps_ReleaseLevel);

void BM_RuleSteps_201Walkers(benchmark::State& state) {
    crowdedLevel();
    for (auto _ : state) {
        ruleSteps();
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_RuleSteps_201Walkers);

void BM_WallBump_Lookup_201Walkers(benchmark::State& state) {
    crowdedLevel();
    for (auto _ : state) {
        wallBumpStep();
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_WallBump_Lookup_201Walkers);

void BM_WallBump_FullSweep_201Walkers(benchmark::State& state) {
    crowdedLevel();
    for (auto _ : state) {
        sweepingWallBump();
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_WallBump_FullSweep_201Walkers);

}  // namespace
