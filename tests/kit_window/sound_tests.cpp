// Sound effects and music through SDL's dummy (and disk) audio drivers.
#include "kit.h"
#include "little_endian.h"
#include "sdl_platform.h"
#include "support.h"

#include <chrono>
#include <cstdlib>

namespace kitwin {
namespace {

using Sound = KitWindow;
using Clock = std::chrono::steady_clock;

// Reads the kit's counters into a zeroed struct. A failed read is only flagged as a test failure,
// and the struct is still returned, so the caller then sees zeros.
KitCounters counters() {
    KitCounters c{};
    EXPECT_EQ(KitReadCounters(&c), 0);
    return c;
}

TEST_F(Sound, EffectsPlayOnceOnTheHandlesVoicesInTurn) {
    writeFile("long.wav", makeWav(2000));
    writeFile("click.wav", makeWav(60, 1000));
    // The second argument is the handle's voice count: three copies of the tone may sound at once.
    // A count of zero is refused, as shown at the end of this test.
    const int tone = OpenSoundFile("long.wav", 3, -1);
    const int click = OpenSoundFile("click.wav", 2, -1);
    ASSERT_GE(tone, 0) << log();
    ASSERT_GE(click, 0) << log();
    EXPECT_NE(tone, click);

    // Up to three copies overlap; a fourth restarts the first voice
    // rather than adding one.
    for (int started = 1; started <= 4; ++started) {
        // Traced: starts one to three give one to three voices. The fourth start reuses a voice,
        // so the count stays at min(4, 3) = 3.
        ASSERT_EQ(StartSound(tone, 1, 1), 0);
        EXPECT_EQ(counters().voicesPlaying, std::min(started, 3)) << started << " started";
    }
    // The click plays once and ends by itself; the tone keeps going.
    ASSERT_EQ(StartSound(click, 1, 1), 0);
    // Voices are counted across handles: three tone voices plus the click's one make four.
    EXPECT_EQ(counters().voicesPlaying, 4);
    // Waits, pumping messages for up to 1500 ms, until the click's voice ends on its own.
    EXPECT_TRUE(pumpUntil([] { return counters().voicesPlaying == 3; }, 1500));

    // A negative handle and one never issued both fail with -1. Only two files were opened, so
    // tone + 100 cannot be a handle.
    EXPECT_EQ(StartSound(-1, 1, 1), -1);
    EXPECT_EQ(StartSound(tone + 100, 1, 1), -1);
    EXPECT_EQ(OpenSoundFile("click.wav", 0, -1), -1);
}

TEST_F(Sound, MidiTunePlaysOnceAndTheNextReplacesIt) {
    writeFile("tune.mid", makeMidi(400));
    writeFile("long.mid", makeMidi(5000));
    const auto start = Clock::now();
    ASSERT_EQ(StartMusicFile("tune.mid", 1), 0) << log();
    EXPECT_EQ(counters().musicPlaying, 1);
    // Not looped: it ends on its own, after it has played.
    ASSERT_TRUE(pumpUntil([] { return counters().musicPlaying == 0; }, 4000));
    // At least 300 ms must have passed before the tune counted as finished, so an early stop is
    // caught.
    EXPECT_GE(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count(), 300);

    ASSERT_EQ(StartMusicFile("long.mid", 1), 0);
    ASSERT_EQ(StartMusicFile("tune.mid", 1), 0);   // stops the long one
    // Only one tune plays at a time. If the long tune had gone on, musicPlaying would stay at 1
    // after the short one ended.
    EXPECT_TRUE(pumpUntil([] { return counters().musicPlaying == 0; }, 4000)) << "the long tune went on";
    ASSERT_EQ(StartMusicFile("long.mid", 1), 0);
    EXPECT_EQ(HaltMusic(), 0);
    EXPECT_EQ(counters().musicPlaying, 0);
    // A halt with nothing playing still succeeds.
    EXPECT_EQ(HaltMusic(), 0);
}

TEST_F(Sound, RealAssetsLoadAndPlay) {
    for (const char* name : {"pi08.wav", "puu79_a.wav", "FIELD2_D.MID", "KQ-ji01.mid"}) {
        const std::string path = std::string(ASSETS_DIR) + "/" + name;
        // `test -s` also fails on an empty file, so a zero-byte asset skips the test as well.
        if (run("test -s " + quote(path)) != 0) GTEST_SKIP() << "assets not generated yet: " << name;
    }
    const std::string assets = std::string(ASSETS_DIR) + "/";
    const int click = OpenSoundFile((assets + "pi08.wav").c_str(), 3, -1);
    const int hit = OpenSoundFile((assets + "puu79_a.wav").c_str(), 3, -1);
    ASSERT_GE(click, 0) << log();
    ASSERT_GE(hit, 0) << log();
    EXPECT_EQ(StartSound(click, 1, 1), 0);
    EXPECT_EQ(StartSound(hit, 1, 1), 0);
    EXPECT_EQ(StartMusicFile((assets + "FIELD2_D.MID").c_str(), 1), 0) << log();
    EXPECT_EQ(counters().musicPlaying, 1);
    EXPECT_EQ(StartMusicFile((assets + "KQ-ji01.mid").c_str(), 1), 0) << log();
    EXPECT_EQ(counters().musicPlaying, 1);
}

// Without a usable sound device the kit falls back to mixing into nothing.
TEST(SoundAlone, MissingSoundDeviceRunsSilent) {
    WorkingFolder folder;
    // The driver name does not exist, so opening audio fails and the kit falls back to silent
    // mixing. The variable is reset right after StartKit, before any assertion can end the test,
    // so later kits in this process use the dummy driver again.
    setenv("SDL_AUDIODRIVER", "no-such-device", 1);
    ChangeWindowMode(1);
    SetWindowCaption(uniqueCaption("silent").c_str());
    const int started = StartKit();
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    ASSERT_EQ(started, 0) << readFile("Log.txt");
    EXPECT_EQ(counters().audioDummy, 1);
    EXPECT_NE(readFile("Log.txt").find("no sound device"), std::string::npos) << readFile("Log.txt");
    writeFile("click.wav", makeWav(60));
    const int click = OpenSoundFile("click.wav", 3, -1);
    EXPECT_GE(click, 0);
    EXPECT_EQ(StartSound(click, 1, 1), 0);
    EXPECT_EQ(ShutdownKit(), 0);
}

// The disk driver writes what was mixed to a file: the tone is really heard.
TEST(SoundAlone, MixedOutputCarriesTheSound) {
    WorkingFolder folder;
    // The disk driver writes the mixed samples to out.raw in the test's own folder.
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", "out.raw", 1);
    ChangeWindowMode(1);
    SetWindowCaption(uniqueCaption("disk").c_str());
    const int started = StartKit();
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    ASSERT_EQ(started, 0) << readFile("Log.txt");
    writeFile("tone.wav", makeWav(200));
    const int tone = OpenSoundFile("tone.wav", 1, -1);
    ASSERT_GE(tone, 0);
    WaitWithMessages(50);
    // The size before the start marks where the tone's output can begin; everything earlier is
    // skipped.
    const std::size_t before = readFile("out.raw").size();
    ASSERT_EQ(StartSound(tone, 1, 1), 0);
    WaitWithMessages(300);
    EXPECT_EQ(ShutdownKit(), 0);
    const std::string raw = readFile("out.raw");
    ASSERT_GT(raw.size(), before);
    int loud = 0;
    // Reads signed 16-bit little-endian samples two bytes at a time. The loop stops when fewer
    // than two bytes remain, so an odd trailing byte is ignored.
    for (std::size_t i = before; i + 1 < raw.size(); i += 2) {
        const auto sample = static_cast<std::int16_t>(readLe16(raw, i));
        if (std::abs(sample) > 4000) ++loud;
    }
    EXPECT_GT(loud, 1000) << "no tone in the mixed output";
}

}  // namespace
}  // namespace kitwin
