// The game's shared state, the board's outside rule and the level builder.
#include <cstring>
#include <initializer_list>
#include <iterator>

#include "game.h"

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

int32_t fallStep = 0;
int32_t animPhase = 0;
int32_t animCounter = 0;
int32_t slowStep = 1;
int32_t wallPiece = 0;
int32_t switchState = 0;
int32_t blastTimer = 0;
int32_t hitSoundState = 0;
int32_t mouseCol = 0;
int32_t mouseRow = 0;
int32_t rowIndex = 0;
int32_t colIndex = 0;
int32_t objIndex = 0;
int32_t launchCount = 0;
int32_t lastFrameTime = 0;

int32_t backgroundImage = -1;
int32_t clickSound = -1;
int32_t hitSound = -1;
int32_t textColor = 0;
int32_t sprites[Build::sheetCells];

namespace {
// Runs before the entry function: every sheet handle reads -1 until the
// sheet has loaded, and fallStep is known.
bool initialiseModule() {
    for (int32_t& handle : sprites) handle = -1;
    initFallStep();
    return true;
}
[[maybe_unused]] const bool moduleInitialised = initialiseModule();
}  // namespace

void initFallStep() { fallStep = cellSize / fallFrames; }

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

void resetModuleForTest() {
    std::memset(board, 0, sizeof board);
    for (int32_t* field : {objKind, objX, objY, objDir, objPhase, objFall, objSlashState, objBob,
                           objBackslashState}) {
        std::memset(field, 0, sizeof(int32_t) * slotCount);
    }
    animPhase = animCounter = wallPiece = switchState = blastTimer = hitSoundState = 0;
    slowStep = 1;
    mouseCol = mouseRow = rowIndex = colIndex = objIndex = 0;
    launchCount = lastFrameTime = 0;
    backgroundImage = clickSound = hitSound = -1;
    textColor = 0;
    for (int32_t& handle : sprites) handle = -1;
    initFallStep();
}
