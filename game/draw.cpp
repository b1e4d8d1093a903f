// The picture of each frame, the animation counters and the readout.
#include <algorithm>
#include <cstdint>

#include "autotiler.h"
#include "game.h"
#include "kit.h"

namespace {

// Sheet cells past the end of this program's sheet have no picture.
void drawSheetCell(int32_t x, int32_t y, int32_t cell) {
    if (cell < 0 || cell >= Build::sheetCells) return;
    BlitGraph(x, y, sprites[cell], 1);
}

void drawWall(int32_t x, int32_t y, int64_t e) {
    const int32_t up = boardAt(e + neighbourUp), down = boardAt(e + neighbourDown);
    const int32_t left = boardAt(e + neighbourLeft), right = boardAt(e + neighbourRight);
    wallPiece = chooseWallPiece<Build>(up, down, left, right);
    drawSheetCell(x, y, wallBlockCell + wallPiece);

    if (notchAt<Build>(left, down, boardAt(e + neighbourDownLeft))) {
        wallPiece = overlayLowerLeft;
        drawSheetCell(x, y, wallBlockCell + wallPiece);
    }
    if (notchAt<Build>(right, down, boardAt(e + neighbourDownRight))) {
        wallPiece = overlayLowerRight;
        drawSheetCell(x, y, wallBlockCell + wallPiece);
    }
    if (notchAt<Build>(left, up, boardAt(e + neighbourUpLeft))) {
        wallPiece = overlayUpperLeft;
        drawSheetCell(x, y, wallBlockCell + wallPiece);
    }
    if (notchAt<Build>(right, up, boardAt(e + neighbourUpRight))) {
        wallPiece = overlayUpperRight;
        drawSheetCell(x, y, wallBlockCell + wallPiece);
    }
}

}  // namespace

void pictureBackground() {
    EraseDrawTarget();
    BlitGraph(0, 0, backgroundImage, 1);
}

void pictureBoard() {
    for (rowIndex = 0; rowIndex < Build::boardRows; rowIndex++) {
        for (colIndex = 0; colIndex < boardColumns; colIndex++) {
            const int64_t e = cellElement(rowIndex, colIndex);
            if (e >= Build::boardSize) continue;  // the bottom row's last cell lies past the array
            const int32_t code = board[e];
            const int32_t x = colIndex * cellSize, y = rowIndex * cellSize;
            if (code == TileWall) {
                drawWall(x, y, e);
            } else {
                drawSheetCell(x, y, tileCellBase + code + animPhase);
            }
        }
    }
}

void pictureObjects() {
    // Free slots are drawn too: their cells are blank.
    for (colIndex = 0; colIndex < slotCount; colIndex++) {
        const int32_t s = colIndex;
        // A knocked-out hero falls without end; keep its far-off draw position in range.
        const int64_t top = int64_t{objY[s]} - objPhase[s] + objBob[s];
        const int32_t y = static_cast<int32_t>(std::clamp<int64_t>(top, INT32_MIN, INT32_MAX));
        drawSheetCell(objX[s], y, objKind[s] + animPhase + facingLeftCells * objDir[s]);
    }
}

void textFaceStep() { SelectDefaultFontFace("ＭＳ 明朝", -1); }

void animationCountersStep() {
    if (animCounter == 0) animPhase = animPhase == 0 ? animPhaseCells : 0;
    slowStep = slowStep == 1 ? 0 : 1;
    animCounter++;
    if (animCounter > animPeriodMax) animCounter = 0;
}

void readoutStep() {
    if constexpr (Build::debugReadouts) {
        printDebugReadouts();
    } else {
        // Outside the board this shows NoTile (-1), which is no tile code.
        PrintFormattedText(0, 20, textColor, "%d", cellAt(mouseRow, mouseCol));
    }
}
