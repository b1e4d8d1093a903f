// How the player plays: the left mouse button works on the cell under the
// cursor, the space key restarts the level.  All five steps run after the
// frame's drawing and movement, so what they change shows from the next frame.
#include <cstdint>
#include <limits>

#include "game.h"
#include "kit.h"

namespace {

// The blast cells clear once the timer has counted past this many frames.
constexpr int32_t blastFrames = 12;
// The timer stops here rather than overflow: it only has to stay above
// blastFrames until the next bomb click sets it back to 1.
constexpr int32_t blastTimerCap = std::numeric_limits<int32_t>::max();

int32_t swappedSwitch(int32_t code) {
    switch (code) {
        case TileSwitchAOpen:
            return TileSwitchAClosed;
        case TileSwitchBOpen:
            return TileSwitchBClosed;
        case TileSwitchAClosed:
            return TileSwitchAOpen;
        case TileSwitchBClosed:
            return TileSwitchBOpen;
        default:
            return code;
    }
}

bool isSwitch(int32_t code) {
    return code == TileSwitchAOpen || code == TileSwitchBOpen || code == TileSwitchAClosed ||
           code == TileSwitchBClosed;
}

void playClick() {
    StartSound(clickSound, 1, 1);
}

// A new walker in the lowest free slot, standing in the clicked cell and
// facing left.  With every slot taken nobody appears.
void spawnWalker() {
    for (objIndex = 0; objIndex < slotCount; ++objIndex) {
        if (objKind[objIndex] != KindNone) continue;
        objKind[objIndex] = KindSpawned;
        objDir[objIndex] = 1;
        objPhase[objIndex] = 0;
        objFall[objIndex] = 0;
        objSlashState[objIndex] = 0;
        objBob[objIndex] = 0;
        objBackslashState[objIndex] = 0;
        // The cursor is not clamped, so the column may lie far off the screen;
        // the product is taken wide and stored back as a 32-bit pixel value.
        objX[objIndex] = static_cast<int32_t>(int64_t{cellSize} * mouseCol);
        objY[objIndex] = static_cast<int32_t>(int64_t{cellSize} * mouseRow);
        return;
    }
}

// The bomb's cell and its eight neighbours by element arithmetic, so the
// block wraps across row ends like every other neighbour; elements past
// either end of the array are skipped by setBoardAt.
void setOffBomb(int64_t element) {
    for (rowIndex = -1; rowIndex <= 1; ++rowIndex) {
        for (colIndex = -1; colIndex <= 1; ++colIndex) {
            setBoardAt(element + int64_t{rowIndex} * boardColumns + colIndex, TileBlast);
        }
    }
}

}  // namespace

void switchSwapStep() {
    if (switchState != 1) return;
    switchState = 2;
    // Element by element, each changed once: a 7 made 9 here stays 9.
    for (rowIndex = 0; rowIndex < Build::boardRows; ++rowIndex) {
        for (colIndex = 0; colIndex < boardColumns; ++colIndex) {
            int32_t& cell = board[rowIndex * boardColumns + colIndex];
            cell = swappedSwitch(cell);
        }
    }
}

void blastStep() {
    if (blastTimer > 0 && blastTimer < blastTimerCap) ++blastTimer;
    if (blastTimer <= blastFrames) return;
    for (rowIndex = 0; rowIndex < Build::boardRows; ++rowIndex) {
        for (colIndex = 0; colIndex < boardColumns; ++colIndex) {
            int32_t& cell = board[rowIndex * boardColumns + colIndex];
            if (cell == TileBlast) cell = TileEmpty;
        }
    }
}

void mouseActionStep() {
    if ((ReadMouseButtons() & 1) == 0) {
        // The button has been seen up: a new switch click may swap again.
        if (switchState == 2) switchState = 0;
        return;
    }
    // The button is a held state, not a press: this runs every frame it is
    // down, and every action changes the cell (or switchState), so a button
    // held over one cell acts once.
    const int64_t element = cellElement(mouseRow, mouseCol);

    if (boardAt(element) == TileBlock) {
        setBoardAt(element, TileEmpty);
        playClick();
    }
    if (boardAt(element) == TileGhost) {
        setBoardAt(element, TileSolid);
        playClick();
    }
    if (boardAt(element) == TileSpawner) {
        setBoardAt(element, TileEmpty);
        playClick();
        spawnWalker();
    }
    if (isSwitch(boardAt(element)) && switchState == 0) {
        switchState = 1;  // the swap itself happens at the start of next frame's rules
        playClick();
    }
    if (boardAt(element) == TileBomb) {
        blastTimer = 1;
        playClick();
        setOffBomb(element);
    }
}

void restartStep() {
    if (TestKeyDown(kKeySpace) != 1) return;
    StartMusicFile("FIELD2_D.MID", 1);
    resetLevel();
    if constexpr (Build::restartClearsMovement) {
        // Every slot starts the new play at rest.
        for (objIndex = 0; objIndex < slotCount; ++objIndex) {
            objPhase[objIndex] = 0;
            objFall[objIndex] = 0;
            objSlashState[objIndex] = 0;
            objBob[objIndex] = 0;
            objBackslashState[objIndex] = 0;
        }
    }
}

void mouseCellStep() {
    SetCursorVisible(1);
    int x = 0;
    int y = 0;
    ReadMousePosition(&x, &y);
    // Truncating division on an unclamped position: -19..19 px all fall in
    // cell 0, and a cursor further left or above reaches the cells of the row
    // before (the action step's element arithmetic takes it from there).
    mouseCol = x / cellSize;
    mouseRow = y / cellSize;
}
