// Runs the game's real entry function and frame loop against the scripted
// kit, in a fresh temporary working folder, so that a test can shape the
// level before the first frame and look at the state after every frame.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "game.h"
#include "scripted_kit.h"
#include "temp_folder.h"

struct GameRun {
    // Scripted input, one entry per frame; the window closes after the last.
    std::vector<scripted::FrameInput> input;
    // Runs at the start of frame 1, after the start-up built the level:
    // reshape the board and the slots here.
    std::function<void()> setup;
    // Runs at the end of each frame n (at its Escape test, after present and
    // pacing), to record or check the state the frame left.
    std::function<void(int frame)> afterFrame;
    // Copy the game's assets into the working folder first: all of them, or
    // only those named in `assets`.
    bool withAssets = false;
    std::vector<std::string> assets;
    // Extra scripted-kit settings (closeAt, failStart, deactivateAt, more
    // frames with addFrames, ...), applied after the kit has been reset and
    // given `input`.
    std::function<void()> kit;
    // Files to place in the working folder before the start (name, bytes).
    std::vector<std::pair<std::string, std::string>> files;
    // Last touches to the working folder before the start (made after `files`).
    std::function<void(const std::filesystem::path& folder)> prepare;

    // Resets the module and the scripted kit, runs gameMain, returns its exit
    // code.  The working folder stays until the GameRun is destroyed or run
    // again.  Throws std::runtime_error (or std::filesystem::filesystem_error)
    // when the working folder cannot be made or filled.
    int run();
    // Runs `frames` frames with no input at all.
    int runIdle(int frames);

    std::filesystem::path folder;

private:
    std::optional<TempFolder> workingFolder_;
};

// An empty board: every element 0, every slot free at (0, 0) and at rest.
void clearBoardAndSlots();
// Writes screen cell (r, k) of the board.
void setCell(int r, int k, int code);
// Fills screen rows [r0, r1] x columns [k0, k1] with a code.
void fillCells(int r0, int k0, int r1, int k1, int code);
// Puts an object in slot s with its movement fields at rest.
void placeObject(int s, int kind, int x, int y, int dir);

// The board as it stands now.
using Board = std::array<int32_t, Build::boardSize>;
Board boardNow();

// Input with the cursor in the middle of screen cell (r, k).
scripted::FrameInput over(int r, int k, int buttons = 0, bool space = false);
