// The two programs as a player starts them, and what their windows hold.
#pragma once

#include "game_folder.h"
#include "process.h"

namespace progwin {

using namespace wintest;

constexpr int kWidth = 640;
constexpr int kHeight = 480;
constexpr int kCell = 20;

constexpr const char* kReleaseCaption = "Quillobe";
constexpr const char* kTestCaption = "test";

struct Rect {
    int x, y, w, h;
};
// Where the release program's readout stands: white digits at (0, 20).
constexpr Rect kReadout{0, 16, 64, 28};

// A launch of the release or the test program, with the environment the
// window tests share (dummy audio unless a test says otherwise).
Launch brenvik();
Launch tolvane();
// The same launch, run as an unprivileged user (nobody) from a copy of the
// binary that user can reach.
Launch asNobody(const Launch& launch, const GameFolder& folder);

}  // namespace progwin
