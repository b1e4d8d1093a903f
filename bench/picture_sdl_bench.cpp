// One frame's picture and present with the SDL kit in a real window: what
// the frame costs the game's thread once the kit has queued the 883 cells
// and 201 slots, drawn the screen cells that changed and handed them to the X
// server.  The same frame drawn again changes nothing, so the picture and
// the present are also timed apart, and the whole frame (steps 1 to 18, both
// message pumps and the present, without the frame's waits), in which the
// creatures move.
//
// Needs a display (run it through tests/with_xvfb.sh) and the assets in the
// working folder; writes the kit's Log.txt there.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include <unistd.h>

#include "game_frame.h"

namespace {

void BM_Sdl_PictureAndPresent(benchmark::State& state) {
    bench::startLevel();
    for (auto _ : state) {
        pictureSteps();
        PresentFrame();
    }
}
BENCHMARK(BM_Sdl_PictureAndPresent);

void BM_Sdl_Picture(benchmark::State& state) {
    bench::startLevel();
    for (auto _ : state) {
        pictureSteps();
    }
    PresentFrame();
}
BENCHMARK(BM_Sdl_Picture);

void BM_Sdl_Present(benchmark::State& state) {
    bench::startLevel();
    pictureSteps();
    for (auto _ : state) {
        PresentFrame();
    }
}
BENCHMARK(BM_Sdl_Present);

void BM_Sdl_WholeFrame(benchmark::State& state) {
    bench::startLevel();
    for (auto _ : state) {
        ProcessMessage();
        runFrameSteps();
        ProcessMessage();
        PresentFrame();
    }
}
BENCHMARK(BM_Sdl_WholeFrame);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;

    // A caption of its own, so that a running game does not stop this one.
    const std::string caption = "picture_sdl_bench " + std::to_string(getpid());
    ChangeWindowMode(1);
    SetWindowCaption(caption.c_str());
    if (StartKit() != 0) {
        std::fprintf(stderr, "picture_sdl_bench: the kit did not start (no display?); see Log.txt\n");
        return 1;
    }
    if (!bench::loadLikeTheGame()) {
        std::fprintf(stderr, "picture_sdl_bench: haikei1.bmp and vobbin20.bmp must be in the working folder\n");
        ShutdownKit();
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    ShutdownKit();
    return 0;
}
