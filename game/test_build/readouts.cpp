// The test program's debug readouts: labels along the top, each value one
// text line below its label.
#include "game.h"
#include "kit.h"

void printDebugReadouts() {
    PrintText(0, 0, "sx", textColor, 0);
    PrintText(150, 0, "n", textColor, 0);
    PrintText(250, 0, "nn", textColor, 0);
    PrintText(200, 0, "r", textColor, 0);
    PrintText(300, 0, "migiyori[0]", textColor, 0);
    PrintFormattedText(0, 20, textColor, "%d", slotCount);
    PrintFormattedText(150, 20, textColor, "%d", TileSpawner);
    PrintFormattedText(250, 20, textColor, "%d", objBackslashState[0]);
    PrintFormattedText(200, 20, textColor, "%d", objFall[0]);
    PrintFormattedText(300, 20, textColor, "%d", objBob[0]);
}
