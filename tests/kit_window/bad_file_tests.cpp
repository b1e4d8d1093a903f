// Broken asset files: each gives no handle (or no music), a line in the
// log naming it, and no crash.
#include "bounded_child.h"
#include "kit.h"
#include "sdl_platform.h"
#include "support.h"

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <thread>

namespace kitwin {
namespace {

using BadFiles = KitWindow;

// The four ways an asset goes wrong, made from a good file of its kind.
struct Damage {
    const char* name;
    bool exists;
    std::string (*make)(const std::string& good);
};
const Damage kDamages[] = {
    {"missing", false, [](const std::string&) { return std::string(); }},
    {"empty", true, [](const std::string&) { return std::string(); }},
    {"truncated", true, [](const std::string& good) { return good.substr(0, good.size() / 2); }},
    {"garbage", true,
     [](const std::string& good) {
         std::string noise(good.size(), '\0');
         for (std::size_t i = 0; i < noise.size(); ++i) noise[i] = static_cast<char>((i * 7919 + 13) % 251);
         return noise;
     }},
};

std::string fixture(const Damage& damage, const std::string& kind, const std::string& extension,
                    const std::string& good) {
    const std::string file = std::string(damage.name) + "-" + kind + "." + extension;
    if (damage.exists) writeFile(file, damage.make(good));
    return file;
}

TEST_F(BadFiles, ImagesGiveNoHandleAndALogLine) {
    const std::string bmp = makeBmp(40, 20, [](int x, int) { return Rgb{static_cast<std::uint8_t>(x * 6), 90, 30}; });
    writeFile("good.bmp", bmp);
    ASSERT_EQ(run("convert good.bmp good.png"), 0);
    const std::string png = readFile("good.png");
    for (const Damage& damage : kDamages) {
        for (const auto& [extension, good] : {std::pair{std::string("bmp"), bmp}, std::pair{std::string("png"), png}}) {
            const std::string single = fixture(damage, "single", extension, good);
            const std::string sheet = fixture(damage, "sheet", extension, good);
            SCOPED_TRACE(single);
            EXPECT_EQ(OpenGraphFile(single.c_str(), 0), -1);
            int cells[4] = {5, 5, 5, 5};
            EXPECT_EQ(SliceGraphFile(sheet.c_str(), 4, 2, 2, 20, 10, cells, 0), -1);
            EXPECT_TRUE(std::all_of(std::begin(cells), std::end(cells), [](int h) { return h == -1; }));
            EXPECT_NE(log().find(single), std::string::npos) << log();
            EXPECT_NE(log().find(sheet), std::string::npos) << log();
        }
    }
    // The good ones still load after all that.
    EXPECT_GE(OpenGraphFile("good.bmp", 0), 0);
    EXPECT_GE(OpenGraphFile("good.png", 0), 0);
    EXPECT_EQ(OpenGraphFile(nullptr, 0), -1);
}

TEST_F(BadFiles, SoundsGiveNoHandleAndALogLine) {
    const std::string wav = makeWav(300);
    for (const Damage& damage : kDamages) {
        const std::string file = fixture(damage, "sound", "wav", wav);
        SCOPED_TRACE(file);
        EXPECT_EQ(OpenSoundFile(file.c_str(), 3, -1), -1);
        EXPECT_NE(log().find(file), std::string::npos) << log();
    }
    writeFile("good.wav", wav);
    EXPECT_GE(OpenSoundFile("good.wav", 3, -1), 0);
}

TEST_F(BadFiles, MidiFilesPlayNothingAndLeaveALogLine) {
    const std::string midi = makeMidi(2000);
    for (const Damage& damage : kDamages) {
        const std::string file = fixture(damage, "music", "mid", midi);
        SCOPED_TRACE(file);
        EXPECT_EQ(StartMusicFile(file.c_str(), 1), -1);
        KitCounters counters{};
        ASSERT_EQ(KitReadCounters(&counters), 0);
        EXPECT_EQ(counters.musicPlaying, 0);
        EXPECT_NE(log().find(file), std::string::npos) << log();
    }
    writeFile("good.mid", midi);
    EXPECT_EQ(StartMusicFile("good.mid", 1), 0) << log();
}

// Names that lead to no plain file: each loader refuses them at once,
// without waiting for a writer or reading a device without end, and says
// so in the log.
TEST_F(BadFiles, PipesDevicesAndFoldersAreRefusedWithoutWaiting) {
    ASSERT_EQ(run("mkfifo pipe && ln -s /dev/zero zero && ln -s /dev/urandom random && mkdir folder"), 0);
    for (const char* name : {"pipe", "zero", "random", "folder"}) {
        SCOPED_TRACE(name);
        const std::string quoted = std::string("\"") + name + "\" refused: not a regular file";
        EXPECT_EQ(OpenGraphFile(name, 0), -1);
        EXPECT_NE(log().find("OpenGraphFile: " + quoted), std::string::npos) << log();
        int cells[2] = {5, 5};
        EXPECT_EQ(SliceGraphFile(name, 2, 2, 1, 10, 10, cells, 0), -1);
        EXPECT_NE(log().find("SliceGraphFile: " + quoted), std::string::npos) << log();
        EXPECT_EQ(OpenSoundFile(name, 3, -1), -1);
        EXPECT_NE(log().find("OpenSoundFile: " + quoted), std::string::npos) << log();
        EXPECT_EQ(StartMusicFile(name, 1), -1);
        EXPECT_NE(log().find("StartMusicFile: " + quoted), std::string::npos) << log();
    }
}

// The game starts its tune again at every restart, once a frame while the
// key is held: a tune that is refused is logged once, and a good one
// plays again from its start.
TEST_F(BadFiles, ATuneStartedAgainAndAgainIsLoggedOnce) {
    std::string overlong = makeMidi(2000);
    overlong.insert(22, std::string("\xFF\xFF\xFF\xFF\xFF\x7F"));
    writeFile("overlong.mid", overlong);
    writeFile("good.mid", makeMidi(2000));
    for (int restart = 0; restart < 50; ++restart) {
        EXPECT_EQ(StartMusicFile("overlong.mid", 1), -1);
        EXPECT_EQ(StartMusicFile("good.mid", 1), 0);
    }
    const std::string said = log();
    const auto lines = [&](const std::string& text) {
        std::size_t count = 0;
        for (std::size_t at = said.find(text); at != std::string::npos; at = said.find(text, at + 1)) ++count;
        return count;
    };
    EXPECT_EQ(lines("\"overlong.mid\" refused"), 1u) << said;
    EXPECT_EQ(lines("good.mid"), 0u) << said;
    KitCounters counters{};
    ASSERT_EQ(KitReadCounters(&counters), 0);
    EXPECT_EQ(counters.musicPlaying, 1);
}

// Whatever the check before it makes of a tune that freezes the
// synthesizer, the game is not held up by it, and plays the next tune.
TEST_F(BadFiles, ATuneThatFreezesTheSynthesizerIsRefusedAndTheNextPlays) {
    writeFile("frozen.mid", makeFreezingMidi());
    writeFile("good.mid", makeMidi(2000));
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(StartMusicFile("frozen.mid", 1), -1);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(30)) << "does not hang";
    // Refused once, not tried again at every restart.
    EXPECT_EQ(StartMusicFile("frozen.mid", 1), -1);
    EXPECT_EQ(StartMusicFile("good.mid", 1), 0) << log();
    const std::string said = log();
    const std::string refused = "\"frozen.mid\" refused";
    const std::size_t first = said.find(refused);
    ASSERT_NE(first, std::string::npos) << said;
    EXPECT_EQ(said.find("frozen.mid", first + refused.size()), std::string::npos) << said;
}

// Once the window is closed the game is ending: it loads nothing more, and
// says so for each file it asks for.
TEST_F(BadFiles, AfterTheWindowClosesNothingMoreLoads) {
    writeFile("good.bmp", makeBmp(20, 20, [](int, int) { return Rgb{200, 100, 50}; }));
    writeFile("good.wav", makeWav(300));
    writeFile("good.mid", makeMidi(2000));
    ASSERT_EQ(closeWindow(caption_), 0);
    ASSERT_TRUE(pumpUntil([] { return ProcessMessage() == -1; }));
    EXPECT_EQ(OpenGraphFile("good.bmp", 0), -1);
    EXPECT_EQ(OpenSoundFile("good.wav", 3, -1), -1);
    EXPECT_EQ(StartMusicFile("good.mid", 1), -1);
    for (const char* file : {"good.bmp", "good.wav", "good.mid"}) {
        EXPECT_NE(log().find("\"" + std::string(file) + "\" refused: the window is closed"), std::string::npos) << log();
    }
}

// The kit's loaders wait for their decoder as this does, looking at the
// window's messages meanwhile: a quit signal or a closed window ends the
// wait for a decoder that would run on for a minute, at once.
kit::ChildResult waitForADecoderThatNeverEnds(const std::function<void()>& quit) {
    const kit::ChildLimits limits{60, 256u << 20, 60000, 0};
    std::thread later([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        quit();
    });
    const kit::ChildResult result = kit::runInChild(
        [](const kit::ChildAnswer&) -> std::string {
            volatile unsigned spin = 0;
            for (;;) spin = spin + 1;
        },
        limits, [] { return ProcessMessage() == 0; });
    later.join();
    return result;
}

TEST_F(BadFiles, AQuitSignalEndsTheWaitForADecoder) {
    const auto start = std::chrono::steady_clock::now();
    // SDL turns the signal into a quit message while the kit runs.
    const kit::ChildResult result = waitForADecoderThatNeverEnds([] { kill(getpid(), SIGTERM); });
    EXPECT_EQ(result.end, kit::ChildEnd::Stopped) << result.why;
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10)) << "does not hang";
    EXPECT_EQ(ProcessMessage(), -1);
}

TEST_F(BadFiles, ClosingTheWindowEndsTheWaitForADecoder) {
    const auto start = std::chrono::steady_clock::now();
    const kit::ChildResult result = waitForADecoderThatNeverEnds([&] { closeWindow(caption_); });
    EXPECT_EQ(result.end, kit::ChildEnd::Stopped) << result.why;
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10)) << "does not hang";
    EXPECT_NE(log().find("window closed"), std::string::npos) << log();
}

}  // namespace
}  // namespace kitwin
