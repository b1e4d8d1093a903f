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
// The same launch, bound by file modes whoever runs the tests: for root,
// with every capability given up (setpriv), so that a folder or file closed
// for writing is closed to it too; for an ordinary user, as it is.
Launch boundByFileModes(const Launch& launch);

}  // namespace progwin
