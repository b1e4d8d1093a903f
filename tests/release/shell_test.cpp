// The program shell: start-up order, the frame loop's ending, frame pacing.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "game.h"
#include "harness.h"
#include "game_run.h"

namespace {

using scripted::ClosePoint;
using scripted::FrameInput;

// Gathers the text of each recorded call tagged with `frame`, in recording order. Frame 0 holds
// the start-up calls made before the loop's first pass.
std::vector<std::string> callTexts(int frame) {
    std::vector<std::string> out;
    for (const scripted::Call& call : scripted::calls()) {
        if (call.frame == frame) out.push_back(call.text());
    }
    return out;
}

// Counts the calls of one operation across every frame of the run, start-up included.
int countOf(const std::string& op) { return static_cast<int>(scripted::callsOf(op).size()); }

// A frame's input with only Escape held; every other field keeps its default.
FrameInput escape() {
    FrameInput in;
    in.escape = true;
    return in;
}

// One scripted frame with Escape held: the run ends after frame 1 with exit code 0, so the
// expected lists cover the whole run.
TEST(Shell, StartsUpInOrderAndRunsOneFrameInStepOrder) {
    GameRun game;
    game.input = {escape()};
    EXPECT_EQ(game.run(), 0);

    const std::vector<std::string> startUp = {
        "ChangeWindowMode(1)",
        "SetWindowCaption(\"Quillobe\")",
        "StartKit()",
        "SelectDrawTarget(-2)",
        "OpenGraphFile(\"haikei1.bmp\",0)",
        "OpenSoundFile(\"pi08.wav\",3,-1)",
        "OpenSoundFile(\"puu79_a.wav\",3,-1)",
        "StartMusicFile(\"FIELD2_D.MID\",1)",
        "PackColor(255,255,255)",
        "ResizeDefaultFont(15)",
        "SliceGraphFile(\"vobbin20.bmp\",270,30,9,20,20,0)",
    };
    EXPECT_EQ(callTexts(0), startUp);

    // Frame 1: loop head, picture, mouse buttons, space, text face, readout,
    // mouse cell, then message pump, present, the waits and the Escape test.
    const std::vector<std::string> frame1 = {
        "ProcessMessage()",
        "EraseDrawTarget()",
        "ReadMouseButtons()",
        "TestKeyDown(57)",
        "SelectDefaultFontFace(\"ＭＳ 明朝\",-1)",
        "PrintFormattedText(0,20,16777215,\"14\")",
        "SetCursorVisible(1)",
        "ReadMousePosition()",
        "ProcessMessage()",
        "PresentFrame()",
        "WaitWithMessages(2)",
        "ReadMillisecondClock()",
        "Sleep(14)",
        "ReadMillisecondClock()",
        "TestKeyDown(1)",
        "HaltMusic()",
        "ShutdownKit()",
    };
    // The Escape test (TestKeyDown(1)) comes after PresentFrame and the pacing. Escape held in
    // this frame therefore still lets it be shown before HaltMusic and ShutdownKit close the run.
    EXPECT_EQ(callTexts(1), frame1);
    EXPECT_EQ(launchCount, 1);
}

TEST(Shell, FailedStartEndsAtOnceAndTouchesNoFile) {
    GameRun game;
    game.kit = [] { scripted::failStart(); };
    game.input = {FrameInput{}};
    // The length argument keeps the embedded zero bytes, so the seeded file holds exactly four
    // bytes.
    game.files = {{"HiScore.txt", std::string("\x29\0\0\0", 4)}};
    EXPECT_EQ(game.run(), -1);
    const std::vector<std::string> expected = {"ChangeWindowMode(1)", "SetWindowCaption(\"Quillobe\")",
                                               "StartKit()"};
    EXPECT_EQ(callTexts(0), expected);
    EXPECT_EQ(scripted::calls().size(), 3u);

    // Reads the whole file in binary so that its zero bytes survive the comparison with the seeded
    // content.
    std::ifstream in(game.folder / "HiScore.txt", std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), {});
    EXPECT_EQ(bytes, std::string("\x29\0\0\0", 4));
}

TEST(Shell, FailedStartCreatesNoCounterFile) {
    GameRun game;
    game.kit = [] { scripted::failStart(); };
    EXPECT_EQ(game.run(), -1);
    EXPECT_FALSE(std::filesystem::exists(game.folder / "HiScore.txt"));
}

// Escape is held on the third of four frames. Frames 1 to 3 are presented, the loop stops on frame
// 3, and the fourth input is never used.
TEST(Shell, EscapeAtTheEndOfAFrameStopsAfterItIsShown) {
    GameRun game;
    game.input = {FrameInput{}, FrameInput{}, escape(), FrameInput{}};
    EXPECT_EQ(game.run(), 0);
    EXPECT_EQ(countOf("PresentFrame"), 3);
    EXPECT_EQ(scripted::currentFrame(), 3);
    EXPECT_EQ(countOf("HaltMusic"), 1);
    EXPECT_EQ(countOf("ShutdownKit"), 1);
}

// Closing at the end of frame 2 lets that frame's steps run, including the space test (57). Its
// present and its Escape test (1) are skipped, so only frame 1 is presented.
TEST(Shell, WindowClosedDuringAFrameSkipsItsPresent) {
    GameRun game;
    game.kit = [] { scripted::closeAt(2, ClosePoint::EndOfFrame); };
    game.input.assign(5, FrameInput{});
    EXPECT_EQ(game.run(), 0);
    EXPECT_EQ(countOf("PresentFrame"), 1);
    EXPECT_EQ(scripted::callsOf("TestKeyDown", 2), std::vector<std::string>{"57"})
        << "the closing frame's steps ran; its Escape test did not";
    EXPECT_EQ(countOf("ShutdownKit"), 1);
}

// A close during the short wait comes after frame 2's present. That frame still sleeps once and
// tests Escape. Only the next loop head ends the loop, so the current frame stays 2.
TEST(Shell, WindowClosedDuringTheShortWaitStillPacesAndTestsEscape) {
    GameRun game;
    game.kit = [] { scripted::closeAt(2, ClosePoint::DuringWait); };
    game.input.assign(5, FrameInput{});
    EXPECT_EQ(game.run(), 0);
    EXPECT_EQ(countOf("PresentFrame"), 2);
    EXPECT_EQ(scripted::callsOf("TestKeyDown", 2), (std::vector<std::string>{"57", "1"}));
    EXPECT_EQ(scripted::sleeps(2).size(), 1u);
    EXPECT_EQ(scripted::currentFrame(), 2) << "the loop head ends the loop";
}

// A close seen at frame 1's loop head ends the loop before any frame erases or presents.
TEST(Shell, WindowClosedBeforeTheFirstFrameRunsNone) {
    GameRun game;
    game.kit = [] { scripted::closeAt(1, ClosePoint::LoopHead); };
    game.input.assign(3, FrameInput{});
    EXPECT_EQ(game.run(), 0);
    EXPECT_EQ(countOf("PresentFrame"), 0);
    EXPECT_EQ(countOf("EraseDrawTarget"), 0);
    EXPECT_EQ(launchCount, 1);
}

// One pacing case: the previous frame's time, the clock when waitFrame first reads it, and the
// sleeps expected. An empty list means no sleep.
struct PacingCase {
    uint32_t previous;  // lastFrameTime
    uint32_t now;       // the clock at the first reading
    std::vector<int> sleeps;
};

// Each sleep is 16 minus the elapsed time when that is positive. For example, 1000 to 1005 elapses
// 5 and sleeps 11, while 1016 elapses 16 and sleeps nothing. Across the wrap, 4294967290 to 4
// elapses 10 in unsigned arithmetic and sleeps 6.
TEST(Shell, WaitFramePacesToSixteenMilliseconds) {
    const PacingCase cases[] = {
        {1000, 1005, {11}},
        {1000, 1015, {1}},
        {1000, 1016, {}},
        {1000, 1400, {}},
        {4294967290u, 4, {6}},  // the clock wraps between the two frames
        {0, 0, {16}},           // first frame with the clock at 0
        {0, 15, {1}},
        {0, 123456, {}},        // first frame: elapsed is the clock itself
        {0, 4294967295u, {}},
    };
    for (const PacingCase& c : cases) {
        // Module and kit state are reset for each case so no case sees the clock, the sleeps or
        // lastFrameTime of the one before.
        resetModuleForTest();
        scripted::reset();
        lastFrameTime = static_cast<int32_t>(c.previous);
        scripted::setClock(c.now);
        waitFrame();
        EXPECT_EQ(scripted::sleeps(), c.sleeps) << c.previous << " -> " << c.now;
        // The next frame is measured from after the sleep.
        uint32_t slept = 0;
        for (int ms : c.sleeps) slept += static_cast<uint32_t>(ms);
        // For 1000 to 1005, the clock advances by the 11 ms slept, so lastFrameTime becomes 1016.
        EXPECT_EQ(static_cast<uint32_t>(lastFrameTime), c.now + slept);
    }
}

// Each of five idle frames sleeps 14, and consecutive frame ends land exactly 16 apart on the
// scripted clock.
TEST(Shell, SteadyFramesAreSixteenMillisecondsApart) {
    GameRun game;
    std::vector<uint32_t> frameEnds;
    game.afterFrame = [&](int) { frameEnds.push_back(scripted::clock()); };
    EXPECT_EQ(game.runIdle(5), 0);
    ASSERT_EQ(frameEnds.size(), 5u);
    for (size_t i = 1; i < frameEnds.size(); i++) EXPECT_EQ(frameEnds[i] - frameEnds[i - 1], 16u);
    for (int frame = 1; frame <= 5; frame++) EXPECT_EQ(scripted::sleeps(frame), std::vector<int>{14});
}

// The kit deactivates the window at frame 3, passing 5000. Only that frame skips its sleep; frames
// 2 and 4 sleep the usual 14.
TEST(Shell, AFrameAfterTheWindowWasInactiveDoesNotSleep) {
    GameRun game;
    game.kit = [] { scripted::deactivateAt(3, 5000); };
    EXPECT_EQ(game.runIdle(4), 0);
    EXPECT_EQ(scripted::sleeps(2), std::vector<int>{14});
    EXPECT_TRUE(scripted::sleeps(3).empty());
    EXPECT_EQ(scripted::sleeps(4), std::vector<int>{14});
}

// With only the background asset present, every sprite handle is -1. Each frame blits the
// background alone and draws one text, yet the game state still advances.
TEST(Shell, MissingSpriteSheetStillPlays) {
    GameRun game;
    game.assets = {"haikei1.bmp"};
    game.input.assign(3, FrameInput{});
    EXPECT_EQ(game.run(), 0);
    for (int32_t handle : sprites) ASSERT_EQ(handle, -1);
    for (int frame = 1; frame <= 3; frame++) {
        const auto blits = scripted::blitsOf(frame);
        ASSERT_EQ(blits.size(), 1u) << "the background alone";
        EXPECT_EQ(scripted::imageFile(blits[0].handle), "haikei1.bmp");
        EXPECT_EQ(scripted::textsOf(frame).size(), 1u) << "and the readout";
    }
    // The rules run as usual: the hero turned at the block ahead of it.
    EXPECT_EQ(objX[0], 42);
    EXPECT_EQ(objDir[0], 1);
}

}  // namespace
