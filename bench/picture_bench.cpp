// One frame's picture (background, board, objects) with the scripted kit,
// which keeps no record here: the game's own cost of drawing, with the kit
// reduced to a handle check per call.  Beside it, the same frame's rule steps
// and the whole frame up to its end-of-frame step, so that the three compare
// within one run.  Reads the assets from the working folder.
#include <benchmark/benchmark.h>

#include <cstdio>

#include "game_frame.h"
#include "scripted_kit.h"

namespace {

void BM_Scripted_Picture(benchmark::State& state) {
    bench::startLevel();
    for (auto _ : state) {
        pictureSteps();
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_Scripted_Picture);

void BM_Scripted_RuleSteps(benchmark::State& state) {
    bench::startLevel();
    for (auto _ : state) {
        objectRuleSteps();
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_Scripted_RuleSteps);

void BM_Scripted_FrameSteps(benchmark::State& state) {
    bench::startLevel();
    for (auto _ : state) {
        runFrameSteps();
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_Scripted_FrameSteps);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    scripted::reset();
    scripted::setRecording(false);
    if (StartKit() != 0 || !bench::loadLikeTheGame()) {
        std::fprintf(stderr, "picture_bench: haikei1.bmp and vobbin20.bmp must be in the working folder\n");
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    ShutdownKit();
    return 0;
}
