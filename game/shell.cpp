// The entry function: start-up, the frame's steps in order, the frame loop
// and its pacing, shutdown.
#include "game.h"
#include "harness.h"
#include "kit.h"

namespace {

// Step 19.  Returns false when the loop is to end.
bool endOfFrameStep() {
    if (ProcessMessage() == -1) return false;  // closed: this frame is not shown
    PresentFrame();
    WaitWithMessages(2);
    waitFrame();
    return TestKeyDown(kKeyEscape) != 1;
}

// Steps 1 to 19.  Returns false when the loop is to end.
bool runFrame() {
    runFrameSteps();
    return endOfFrameStep();
}

}  // namespace

void pictureSteps() {
    pictureBackground();
    pictureBoard();
    pictureObjects();
}

void objectRuleSteps() {
    floorAndRampEntryCheck();
    rampMotionStep();
    walkingStep();
    fallingStep();
    wallBumpStep();
    rampBlockingStep();
    heroHitStep();
    hitSoundStep();
}

void runFrameSteps() {
    pictureSteps();
    objectRuleSteps();
    switchSwapStep();
    blastStep();
    mouseActionStep();
    restartStep();
    textFaceStep();
    animationCountersStep();
    readoutStep();
    mouseCellStep();
}

// Keeps consecutive frames at least 16 ms apart, measured from the end of the
// previous call's sleep.  The difference is taken in unsigned 32 bits so that
// it stays right when the millisecond clock wraps.
void waitFrame() {
    const uint32_t now = static_cast<uint32_t>(ReadMillisecondClock(0));
    const uint32_t elapsed = now - static_cast<uint32_t>(lastFrameTime);
    if (elapsed < 16) Sleep(static_cast<int>(16 - elapsed));
    lastFrameTime = ReadMillisecondClock(0);
}

int gameMain(void*, void*, char*, int) {
    ChangeWindowMode(1);
    SetWindowCaption(Build::caption);
    if (StartKit() == -1) return -1;
    loadStartUp();
    loadLaunchCount();
    launchCount = static_cast<int32_t>(static_cast<uint32_t>(launchCount) + 1u);  // wraps
    saveLaunchCount();

    while (ProcessMessage() == 0) {
        if (!runFrame()) break;
    }

    HaltMusic();
    ShutdownKit();
    return 0;
}

void loadStartUp() {
    SelectDrawTarget(kBackBuffer);
    backgroundImage = OpenGraphFile("haikei1.bmp", 0);
    clickSound = OpenSoundFile("pi08.wav", 3, -1);
    hitSound = OpenSoundFile("puu79_a.wav", 3, -1);
    StartMusicFile("FIELD2_D.MID", 1);
    resetLevel();
    textColor = PackColor(255, 255, 255);
    ResizeDefaultFont(15);
    SliceGraphFile("vobbin20.bmp", Build::sheetCells, sheetColumns, Build::sheetDown,
                   cellSize, cellSize, sprites, 0);
}
