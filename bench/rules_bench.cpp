// The rule steps of one frame, from the floor check to the hit sound, on the
// release level and on a crowded board, with the bump rule's full sweep over
// every cell and slot measured beside the per-slot lookup the game uses.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "game.h"
#include "harness.h"
#include "sweeping_wall_bump.h"

namespace {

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
        objectRuleSteps();
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_RuleSteps_ReleaseLevel);

void BM_RuleSteps_201Walkers(benchmark::State& state) {
    crowdedLevel();
    for (auto _ : state) {
        objectRuleSteps();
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
