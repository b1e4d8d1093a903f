// Faults around the release program in a real window: the window closed at
// any moment, the window in the background, a folder nothing can be written
// to, broken assets, no sound device, and the display going away.
#include "harness.h"

#include <algorithm>
#include <filesystem>
#include <random>
#include <sstream>

namespace progwin {
namespace {

// --- the window closed at any moment ---

using Closing = ProgramTest;

TEST_F(Closing, AtAnyMomentTheGameEndsWithExitCodeZero) {
    // The first starts are closed the moment the window exists, still in
    // the start-up; the others a random while later, in a frame's steps,
    // its present, its 2 ms wait or its pacing sleep.
    std::mt19937 random(20240611);
    std::uniform_int_distribution<int> later(0, 400);
    int beforeFirstFrame = 0;
    for (int run = 0; run < 20; ++run) {
        const int delay = run < 5 ? 0 : later(random);
        SCOPED_TRACE("run " + std::to_string(run) + ", closed " + std::to_string(delay) + " ms after start");
        Process& game = start(brenvik(), "brenvik-" + std::to_string(run));
        pauseFor(delay);
        ASSERT_TRUE(pollUntil([&] { return closeWindow(kReleaseCaption) == 0 || !game.running(); }, 10000, 2));
        EXPECT_EQ(game.finish(10000), 0) << game.output() << log();
        EXPECT_TRUE(folder_.processesInside().empty());
        // The first frame selects the text face, which the log records.
        if (log().find("font \"") == std::string::npos) ++beforeFirstFrame;
    }
    // Some of the closes came during the start-up, before any frame ran.
    EXPECT_GT(beforeFirstFrame, 0);
    RecordProperty("closedBeforeTheFirstFrame", beforeFirstFrame);
}

// --- the window in the background ---

using Inactive = ProgramTest;

// A window of another program, to take the focus away from the game's.
std::string showDecoy(const std::function<Process&(const Launch&)>& start, const std::string& display = "") {
    std::string id;
    // xmessage may lose the race for a connection: try it again.
    for (int attempt = 0; attempt < 5 && id.empty(); ++attempt) {
        Process& process = start(decoyLaunch(display));
        pollUntil(
            [&] {
                id = findDecoy(display);
                return !id.empty() || !process.running();
            },
            5000);
    }
    return id;
}

TEST_F(Inactive, NoFrameRunsInTheBackgroundUncoveringRepaintsAndPlayGoesOnWhenActiveAgain) {
    parkPointer();
    Process& game = start(brenvik());
    const WindowInfo window = waitForWindow(kReleaseCaption, game);
    ASSERT_TRUE(window.found) << game.output();
    ASSERT_TRUE(waitForFirstFrame(window));

    // While active, the creatures move: the picture changes within a second.
    const Image moving = grabWindow(window);
    ASSERT_TRUE(pollUntil([&] { return grabWindow(window) != moving; }, 2000));

    const std::string decoy = showDecoy([&](const Launch& l) -> Process& { return startHelper(l, "xmessage"); });
    ASSERT_FALSE(decoy.empty());
    ASSERT_EQ(xdotool("windowfocus --sync " + decoy), 0);
    // The game stops at its next message pump; from then on nothing moves
    // for as long as another window has the focus.
    pauseFor(200);
    const Image stopped = grabWindow(window);
    ASSERT_FALSE(stopped.empty());
    EXPECT_FALSE(pollUntil([&] { return grabWindow(window) != stopped; }, 1500, 100))
        << "the picture changed in the background: " << keepForLook(grabWindow(window), "inactive");
    EXPECT_TRUE(game.running());

    // Covered by the decoy, then uncovered again, with the decoy keeping the
    // focus: no frame runs, yet the window shows its picture again, not
    // what lay over it.
    const auto moveDecoy = [&](int x, int y) {
        return xdotool("windowsize " + decoy + " 300 200 windowmove " + decoy + " " + std::to_string(x) + " " +
                       std::to_string(y));
    };
    ASSERT_EQ(moveDecoy(window.x + 150, window.y + 100), 0);
    EXPECT_TRUE(pollUntil([&] { return differingPixels(grabWindow(window), stopped) > 1000; }, 3000))
        << "the decoy does not cover the game: " << keepForLook(grabWindow(window), "inactive-covered");
    ASSERT_EQ(moveDecoy(1100, 950), 0);
    Image shot;
    EXPECT_TRUE(pollUntil(
        [&] {
            shot = grabWindow(window);
            return shot == stopped;
        },
        3000))
        << differingPixels(shot, stopped) << " pixels differ from the picture before: "
        << keepForLook(shot, "inactive-uncovered");

    ASSERT_EQ(xdotool("windowfocus --sync " + window.id), 0);
    EXPECT_TRUE(pollUntil([&] { return grabWindow(window) != stopped; }, 3000));

    EXPECT_EQ(closeWindow(kReleaseCaption), 0);
    EXPECT_EQ(game.finish(10000), 0);
}

// --- files ---

using Files = ProgramTest;

TEST_F(Files, AFolderNothingCanBeWrittenToStillPlaysAndKeepsTheCount) {
    // Neither the folder nor the counter in it can be written, by their
    // modes alone; root gives up what lets it write past them.
    folder_.write("HiScore.txt", countBytes(41));
    ASSERT_EQ(chmod(folder_.file("HiScore.txt").c_str(), 0444), 0);
    ASSERT_EQ(chmod(folder_.play().c_str(), 0555), 0);
    const Launch game = boundByFileModes(brenvik());
    // A shell held the same way tries both; unless it says "closed" the
    // test would prove nothing.
    Launch probe;
    probe.argv = {"sh", "-c",
                  "if (: >>HiScore.txt) 2>/dev/null || (: >probe) 2>/dev/null; then echo writable; else echo closed; fi"};
    Process& tryWrite = start(boundByFileModes(probe), "write-probe");
    tryWrite.finish(10000);
    if (tryWrite.output() != "closed\n") {
        GTEST_SKIP() << "the folder cannot be closed for writing to this account here: " << tryWrite.output();
    }

    parkPointer();
    Process& play = start(game, "brenvik-bound");
    const WindowInfo window = waitForWindow(kReleaseCaption, play);
    ASSERT_TRUE(window.found) << play.output();
    // It plays as usual.
    const auto points = releasePicture().samples(12);
    Image shot;
    EXPECT_TRUE(pollUntil(
        [&] {
            shot = grabWindow(window);
            return mismatches(shot, points).empty();
        },
        5000, 50))
        << mismatches(shot, points);
    const Image first = shot;
    EXPECT_TRUE(pollUntil([&] { return grabWindow(window) != first; }, 2000));

    EXPECT_EQ(closeWindow(kReleaseCaption), 0);
    EXPECT_EQ(play.finish(10000), 0) << play.output();
    EXPECT_EQ(folder_.read("HiScore.txt"), countBytes(41));
}

struct AssetFault {
    const char* file;
    bool garbage;   // else missing
};

std::ostream& operator<<(std::ostream& out, const AssetFault& fault) {
    return out << fault.file << (fault.garbage ? " garbage" : " missing");
}

class BrokenAsset : public ProgramTest, public ::testing::WithParamInterface<AssetFault> {};

TEST_P(BrokenAsset, TheGameRunsAndTheLogNamesTheFile) {
    const AssetFault fault = GetParam();
    if (fault.garbage) {
        // Bytes that are no picture, sound or tune, with a plausible start.
        std::string bytes = std::string(fault.file).ends_with(".bmp") ? "BM" : "RIFF";
        std::mt19937 random(7);
        for (int i = 0; i < 4096; ++i) bytes += static_cast<char>(random() & 0xFF);
        folder_.write(fault.file, bytes);
    } else {
        folder_.remove(fault.file);
    }
    Process& game = start(brenvik());
    const WindowInfo window = waitForWindow(kReleaseCaption, game);
    ASSERT_TRUE(window.found) << game.output();
    ASSERT_TRUE(waitForFirstFrame(window));
    EXPECT_TRUE(framesRun(window));
    EXPECT_TRUE(game.running());
    EXPECT_NE(log().find(std::string("\"") + fault.file + "\""), std::string::npos) << log();

    EXPECT_EQ(closeWindow(kReleaseCaption), 0);
    EXPECT_EQ(game.finish(10000), 0);
}

// The goal's fanfare loads only when the hero gets home, not at the start.
INSTANTIATE_TEST_SUITE_P(Files, BrokenAsset,
                         ::testing::Values(AssetFault{"haikei1.bmp", false}, AssetFault{"haikei1.bmp", true},
                                           AssetFault{"vobbin20.bmp", false}, AssetFault{"vobbin20.bmp", true},
                                           AssetFault{"pi08.wav", false}, AssetFault{"pi08.wav", true},
                                           AssetFault{"puu79_a.wav", false}, AssetFault{"puu79_a.wav", true},
                                           AssetFault{"FIELD2_D.MID", false}, AssetFault{"FIELD2_D.MID", true}),
                         [](const ::testing::TestParamInfo<AssetFault>& test) {
                             std::string name = test.param.file;
                             std::replace(name.begin(), name.end(), '.', '_');
                             return name + (test.param.garbage ? "_garbage" : "_missing");
                         });

TEST_F(Files, NoSoundDeviceRunsSilent) {
    // ALSA asked for a device that is not there, on any machine.
    Launch launch = brenvik();
    launch.setEnv = {{"SDL_AUDIODRIVER", "alsa"}, {"AUDIODEV", "hw:97,0"}};
    Process& game = start(launch);
    const WindowInfo window = waitForWindow(kReleaseCaption, game);
    ASSERT_TRUE(window.found) << game.output();
    ASSERT_TRUE(waitForFirstFrame(window));
    EXPECT_TRUE(framesRun(window));
    EXPECT_NE(log().find("no sound device"), std::string::npos) << log();
    EXPECT_NE(log().find("audio driver dummy"), std::string::npos) << log();

    EXPECT_EQ(closeWindow(kReleaseCaption), 0);
    EXPECT_EQ(game.finish(10000), 0);
}

// --- the display goes away ---

class DisplayGone : public ProgramTest, public ::testing::WithParamInterface<bool> {};

TEST_P(DisplayGone, TheGameEndsWithExitCodeMinusOne) {
    const bool inBackground = GetParam();
    const std::string display = startServer();
    ASSERT_FALSE(display.empty());
    Process& game = start(onDisplay(brenvik(), display));
    const WindowInfo window = waitForWindow(kReleaseCaption, game, 10000, display);
    ASSERT_TRUE(window.found) << game.output();
    ASSERT_TRUE(waitForFirstFrame(window, 5000, display));
    if (inBackground) {
        // The game waits in its message pump while another window is active.
        const std::string decoy =
            showDecoy([&](const Launch& l) -> Process& { return startHelper(l, "xmessage"); }, display);
        ASSERT_FALSE(decoy.empty());
        ASSERT_EQ(xdotool("windowfocus --sync " + decoy, display), 0);
        pauseFor(200);
    }

    EXPECT_TRUE(killServer());
    EXPECT_EQ(game.finish(10000), 255) << game.output();
    EXPECT_NE(log().find("display was lost"), std::string::npos) << log();
}

// The display killed while the game is still starting, before or after
// the kit's first connection: never the display library's own exit code,
// always the kit's -1 with its reason in the log.
using DisplayLossEarly = ProgramTest;

TEST_F(DisplayLossEarly, DuringStartUpTheGameEndsWithExitCodeMinusOne) {
    for (const int delay : {0, 10, 20, 30, 40, 60}) {
        SCOPED_TRACE("killed " + std::to_string(delay) + " ms after the start");
        const std::string display = startServer();
        ASSERT_FALSE(display.empty());
        Process& game = start(onDisplay(brenvik(), display), "brenvik-" + std::to_string(delay));
        pauseFor(delay);
        EXPECT_TRUE(killServer());
        EXPECT_EQ(game.finish(10000), 255) << game.output();
        const std::string said = log();
        EXPECT_TRUE(said.find("display was lost") != std::string::npos || said.find("no display") != std::string::npos)
            << said;
    }
}

INSTANTIATE_TEST_SUITE_P(DisplayLoss, DisplayGone, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& test) {
                             return test.param ? "InTheBackground" : "WhilePlaying";
                         });

}  // namespace
}  // namespace progwin
