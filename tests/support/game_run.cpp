/*
 * Prepares a game run and drives it through the scripted kit, and provides helpers that reshape
 * the board and its object slots. run() resets the module and the kit, hands the kit the frames
 * and hooks, fills a fresh working folder, then calls gameMain inside that folder. The kit calls
 * setup and afterFrame back from inside the frame loop. The board helpers write the shared board
 * and slot arrays that the game reads.
 */
#include "game_run.h"

#include <algorithm>
#include <fstream>
#include <iterator>

#include "game.h"
#include "harness.h"
#include "kit.h"

namespace fs = std::filesystem;

int GameRun::run() {
    resetModuleForTest();
    scripted::reset();
    scripted::setFrames(input);
    // Applied after reset and setFrames, so its settings are not wiped by them.
    if (kit) kit();
    scripted::onFrameStart([this](int frame) {
        if (frame == 1 && setup) setup();
    });
    scripted::onFrameEnd([this](int frame) {
        if (afterFrame) afterFrame(frame);
    });

    // Emplacing destroys the previous run's folder before making the new one.
    workingFolder_.emplace("game-run-");
    folder = workingFolder_->path();
    if (withAssets) {
        for (const auto& entry : fs::directory_iterator(ASSETS_DIR)) {
            fs::copy_file(entry.path(), folder / entry.path().filename());
        }
    }
    // copy_file refuses an existing target, so naming an asset here while withAssets is set throws
    // filesystem_error.
    for (const std::string& name : assets) fs::copy_file(fs::path(ASSETS_DIR) / name, folder / name);
    for (const auto& [name, bytes] : files) {
        std::ofstream(folder / name, std::ios::binary) << bytes;
    }
    if (prepare) prepare(folder);

    const fs::path previous = fs::current_path();
    // Relative file names the game opens now resolve inside the working folder.
    fs::current_path(folder);
    const int exitCode = gameMain(nullptr, nullptr, nullptr, 0);
    fs::current_path(previous);
    return exitCode;
}

int GameRun::runIdle(int frames) {
    input.assign(static_cast<size_t>(frames), scripted::FrameInput{});
    return run();
}

void clearBoardAndSlots() {
    for (int32_t& code : board) code = TileEmpty;
    for (int s = 0; s < slotCount; s++) placeObject(s, KindNone, 0, 0, 0);
}

void setCell(int r, int k, int code) { setBoardAt(cellElement(r, k), code); }

void fillCells(int r0, int k0, int r1, int k1, int code) {
    for (int r = r0; r <= r1; r++) {
        for (int k = k0; k <= k1; k++) setCell(r, k, code);
    }
}

void placeObject(int s, int kind, int x, int y, int dir) {
    objKind[s] = kind;
    objX[s] = x;
    objY[s] = y;
    objDir[s] = dir;
    // Zeroing every movement field makes the object start at rest, whatever the slot held before.
    objPhase[s] = objFall[s] = objSlashState[s] = objBob[s] = objBackslashState[s] = 0;
}

Board boardNow() {
    Board now{};
    std::copy(std::begin(board), std::end(board), now.begin());
    return now;
}

scripted::FrameInput over(int r, int k, int buttons, bool space) {
    scripted::FrameInput in;
    // Puts the cursor 10 pixels past the cell's corner; for column k = 3 this gives x = 3 *
    // cellSize + 10.
    in.x = k * cellSize + 10;
    in.y = r * cellSize + 10;
    in.buttons = buttons;
    in.space = space;
    return in;
}
