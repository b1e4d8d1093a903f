// The release program in a folder, and beside neighbours, that mean it
// harm: files that would take the machine down or hang the game, another
// program destroying its window, a session with no bus to launch.  The game
// refuses what it cannot handle, plays on, and ends as usual.
#include "fixture_files.h"
#include "harness.h"

#include "bmp_file.h"
#include "wave_file.h"

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <sstream>

namespace progwin {
namespace {

using namespace test_bytes;

// The most memory the process ever held, in MiB, from the kernel.
long peakMebibytes(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmHWM:", 0) == 0) return std::stol(line.substr(6)) / 1024;
    }
    return -1;
}

struct HostileFile {
    const char* name;
    void (*make)(const GameFolder& folder);
    const char* logged;   // what the log says of it, or nullptr when there is no log to read
};

std::ostream& operator<<(std::ostream& out, const HostileFile& file) { return out << file.name; }

void makeFifo(const GameFolder& folder, const char* name) {
    folder.remove(name);
    ASSERT_EQ(mkfifo(folder.file(name).c_str(), 0666), 0);
}

const HostileFile kHostileFiles[] = {
    {"ABmpOfHalfABillionPixels",
     [](const GameFolder& folder) {
         // 154 bytes that promise 1 x 500,000,000 pixels.
         folder.write("haikei1.bmp", asString(bmp({.width = 1, .height = 500000000, .pixels = Bytes(100)})));
     },
     "\"haikei1.bmp\" refused: image of 1x500000000 pixels is too large"},
    {"SvgUnderABmpName",
     [](const GameFolder& folder) {
         folder.write("haikei1.bmp", "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"99999\" height=\"99999\">"
                                     "<rect width=\"1\" height=\"1\"/></svg>");
     },
     "\"haikei1.bmp\" refused: not a BMP, PNG or JPEG image"},
    {"ASoundLinkedToDevZero",
     [](const GameFolder& folder) {
         folder.remove("pi08.wav");
         ASSERT_EQ(symlink("/dev/zero", folder.file("pi08.wav").c_str()), 0);
     },
     "\"pi08.wav\" refused: not a regular file"},
    {"A100KbSoundAtOneHertz",
     [](const GameFolder& folder) {
         const Bytes silence(100000, 0x80);
         folder.write("pi08.wav", asString(sizedRiffWave({formatChunk({.rate = 1}), waveChunk("data", silence)})));
     },
     "\"pi08.wav\" refused: WAV sound would take more than"},
    {"ATuneWithAnOverlongDelta",
     [](const GameFolder& folder) {
         std::string midi = folder.read("FIELD2_D.MID");
         ASSERT_GT(midi.size(), 198u);
         midi[187] = static_cast<char>(0xD8);
         for (int i = 190; i <= 197; ++i) midi[static_cast<std::size_t>(i)] = static_cast<char>(0xFF);
         folder.write("FIELD2_D.MID", midi);
     },
     "\"FIELD2_D.MID\" refused"},
    {"ATuneThatFreezesTheSynthesizer", [](const GameFolder& folder) { folder.write("FIELD2_D.MID", makeFreezingMidi()); },
     "\"FIELD2_D.MID\" refused"},
    {"APipeForTheSheet", [](const GameFolder& folder) { makeFifo(folder, "vobbin20.bmp"); },
     "\"vobbin20.bmp\" refused: not a regular file"},
    {"APipeForTheCounter", [](const GameFolder& folder) { makeFifo(folder, "HiScore.txt"); }, "StartKit: ready"},
    {"APipeForTheLog", [](const GameFolder& folder) { makeFifo(folder, "Log.txt"); }, nullptr},
};

class HostileFiles : public ProgramTest, public ::testing::WithParamInterface<HostileFile> {};

TEST_P(HostileFiles, AreRefusedWhileTheGamePlaysInLittleMemory) {
    const HostileFile& hostile = GetParam();
    hostile.make(folder_);
    Process& game = start(brenvik());
    const WindowInfo window = waitForWindow(kReleaseCaption, game);
    ASSERT_TRUE(window.found) << game.output();
    // A file that keeps its decoder busy holds up the first frame for
    // the seconds its decoder is given.
    ASSERT_TRUE(waitForFirstFrame(window, 20000));
    EXPECT_TRUE(framesRun(window));
    // The game's own assets take about 25 MiB; a file let through would
    // take gigabytes.
    EXPECT_LT(peakMebibytes(game.pid()), 200);

    EXPECT_EQ(closeWindow(kReleaseCaption), 0);
    EXPECT_EQ(game.finish(10000), 0) << game.output();
    if (hostile.logged != nullptr) {
        EXPECT_NE(log().find(hostile.logged), std::string::npos) << log();
    }
    // The count takes the pipe's place as a plain file.
    EXPECT_EQ(launchCount(folder_), 1);
}

INSTANTIATE_TEST_SUITE_P(Hostile, HostileFiles, ::testing::ValuesIn(kHostileFiles),
                         [](const ::testing::TestParamInfo<HostileFile>& test) { return test.param.name; });

// A closed window or SIGTERM while a file keeps its decoder busy: the
// load is given up on at once, and the game ends as usual, long before the
// decoder's time would be up.
class QuitDuringALongLoad : public ProgramTest, public ::testing::WithParamInterface<bool> {};

TEST_P(QuitDuringALongLoad, EndsTheGameAtOnce) {
    const bool bySignal = GetParam();
    folder_.write("FIELD2_D.MID", makeFreezingMidi());
    Process& game = start(brenvik());
    const WindowInfo window = waitForWindow(kReleaseCaption, game);
    ASSERT_TRUE(window.found) << game.output();
    // The loads before the tune's take a moment; the tune's would take
    // seconds.
    pauseFor(500);
    if (bySignal) {
        ASSERT_EQ(::kill(game.pid(), SIGTERM), 0);
    } else {
        ASSERT_EQ(closeWindow(kReleaseCaption), 0);
    }
    EXPECT_EQ(game.wait(10000), 0) << game.output();
    const std::string said = log();
    EXPECT_NE(said.find("\"FIELD2_D.MID\" refused"), std::string::npos) << said;
    EXPECT_EQ(said.find("took more than"), std::string::npos) << "the decoder was waited for: " << said;
    EXPECT_NE(said.find("ShutdownKit"), std::string::npos) << said;
}

INSTANTIATE_TEST_SUITE_P(Hostile, QuitDuringALongLoad, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& test) {
                             return test.param ? "BySigterm" : "ByClosingTheWindow";
                         });

// --- neighbours ---

using HostileNeighbours = ProgramTest;

TEST_F(HostileNeighbours, AWindowDestroyedByAnotherProgramEndsTheGameAsAClose) {
    Process& game = start(brenvik());
    const WindowInfo window = waitForWindow(kReleaseCaption, game);
    ASSERT_TRUE(window.found) << game.output();
    ASSERT_TRUE(waitForFirstFrame(window));
    ASSERT_EQ(xdotool("windowclose " + window.id), 0);
    EXPECT_EQ(game.finish(10000), 0) << game.output();
    EXPECT_NE(log().find("the window was destroyed by another program"), std::string::npos) << log();
    EXPECT_NE(log().find("ShutdownKit"), std::string::npos) << log();
}

// Without a session bus in the environment, the bus library would launch
// one; the game starts no program of any kind.
TEST_F(HostileNeighbours, StartsNoOtherProgram) {
    if (run("strace -o /dev/null true >/dev/null 2>&1") != 0) GTEST_SKIP() << "strace cannot trace here";
    const std::string trace = folder_.out() + "/execve.txt";
    Launch traced = brenvik();
    traced.argv.insert(traced.argv.begin(), {"strace", "-f", "-qq", "-e", "trace=execve", "-o", trace});
    traced.unsetEnv = {"DBUS_SESSION_BUS_ADDRESS"};
    // The leak checker of a sanitizer build cannot work under a tracer.
    traced.setEnv.emplace_back("ASAN_OPTIONS", "detect_leaks=0");
    Process& game = start(traced, "brenvik-traced");
    const WindowInfo window = waitForWindow(kReleaseCaption, game);
    ASSERT_TRUE(window.found) << game.output();
    ASSERT_TRUE(waitForFirstFrame(window));
    EXPECT_EQ(closeWindow(kReleaseCaption), 0);
    EXPECT_EQ(game.finish(10000), 0) << game.output();
    const std::string calls = readFile(trace);
    int programs = 0;
    for (std::size_t at = calls.find("execve("); at != std::string::npos; at = calls.find("execve(", at + 1)) {
        ++programs;
    }
    EXPECT_EQ(programs, 1) << "only the game itself: " << calls;
}

}  // namespace
}  // namespace progwin
