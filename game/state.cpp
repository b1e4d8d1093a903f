// The game's shared state and its start values, the board's outside rule and
// the level builder.
#include <algorithm>
#include <initializer_list>
#include <iterator>

#include "game.h"
#include "harness.h"

// Every value here is set by setStartValues below, before the entry function
// runs and again whenever a test puts the module back to its start.
int32_t board[Build::boardSize];

int32_t objKind[slotCount];
int32_t objX[slotCount];
int32_t objY[slotCount];
int32_t objDir[slotCount];
int32_t objPhase[slotCount];
int32_t objFall[slotCount];
int32_t objSlashState[slotCount];
int32_t objBob[slotCount];
int32_t objBackslashState[slotCount];

int32_t fallStep;
int32_t animPhase;
int32_t animCounter;
int32_t slowStep;
int32_t wallPiece;
int32_t switchState;
int32_t blastTimer;
int32_t hitSoundState;
int32_t mouseCol;
int32_t mouseRow;
int32_t rowIndex;
int32_t colIndex;
int32_t objIndex;
int32_t launchCount;
int32_t lastFrameTime;

int32_t backgroundImage;
int32_t clickSound;
int32_t hitSound;
int32_t textColor;
int32_t sprites[Build::sheetCells];

namespace {

// An empty board, every slot free at (0, 0) at rest, the counters at their
// start and fallStep known.
void setPlayStartValues() {
    std::fill(std::begin(board), std::end(board), 0);
    for (int32_t* field : {objKind, objX, objY, objDir, objPhase, objFall, objSlashState, objBob,
                           objBackslashState}) {
        std::fill_n(field, slotCount, 0);
    }
    fallStep = cellSize / fallFrames;
    animPhase = animCounter = wallPiece = switchState = blastTimer = hitSoundState = 0;
    slowStep = 1;
    mouseCol = mouseRow = rowIndex = colIndex = objIndex = 0;
    launchCount = lastFrameTime = 0;
}

// Nothing is loaded: every handle reads -1 until start-up has loaded it.
void setLoadStartValues() {
    backgroundImage = clickSound = hitSound = -1;
    textColor = 0;
    std::fill(std::begin(sprites), std::end(sprites), -1);
}

void setStartValues() {
    setPlayStartValues();
    setLoadStartValues();
}

// Runs before the entry function.
[[maybe_unused]] const bool startValuesSet = (setStartValues(), true);

}  // namespace

void resetModuleForTest() { setStartValues(); }

void resetModuleKeepingLoads() { setPlayStartValues(); }

int32_t boardAt(int64_t element) {
    if (element < 0 || element >= Build::boardSize) return NoTile;
    return board[element];
}

void setBoardAt(int64_t element, int32_t code) {
    if (element < 0 || element >= Build::boardSize) return;
    board[element] = code;
}

bool isPassable(int32_t code) {
    return code == TileEmpty || code == TileGhost || code == TileSwitchAOpen ||
           code == TileSwitchBOpen;
}

bool isClear(int32_t code) { return code == TileEmpty || code == TileGhost; }

void resetLevel() {
    for (rowIndex = 0; rowIndex < Build::boardRows; rowIndex++) {
        for (colIndex = 0; colIndex < boardColumns; colIndex++) {
            const int32_t e = rowIndex * boardColumns + colIndex;
            board[e] = Build::level[e];
        }
    }
    // Slots the start table does not name are free, at (0, 0), facing right.
    constexpr int32_t placed = static_cast<int32_t>(std::size(Build::startSlots));
    for (colIndex = 0; colIndex < slotCount; colIndex++) {
        StartSlot start{KindNone, 0, 0, 0, 0};
        if (colIndex < placed) start = Build::startSlots[colIndex];
        objKind[colIndex] = start.kind;
        objX[colIndex] = start.column * cellSize;
        objY[colIndex] = start.row * cellSize;
        objDir[colIndex] = start.dir;
        objFall[colIndex] = start.fall;
    }
}
