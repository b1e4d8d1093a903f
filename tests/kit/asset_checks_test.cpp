// The checks an asset file passes before any decoder sees it, on bytes made
// here: each kind's good file passes, and each way a hostile file goes
// wrong is refused with a reason.
#include "asset_checks.h"
#include "check_bytes.h"
#include "image_files.h"
#include "midi_file.h"
#include "temp_folder.h"
#include "wave_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

using namespace check_bytes;
using namespace test_bytes;

// --- images ---

TEST(AssetChecks, ImagesPassOnlyAsBmpPngOrJpegOfASaneSize) {
    // Sizes are judged by pixel count as well as by each side: 4096x4096 is 16,777,216 pixels and
    // is refused, though either side alone passes. A height of INT32_MIN is also refused as too
    // large, because its magnitude does not fit back in an int32. The third bmp argument is a
    // header size: 12 is the old short header, and 20 matches no header kind.
    const std::vector<FileCase> cases = {
        {"bmp", bmp(600, 180), true, ""},
        {"bmp stored top down", bmp(640, -480), true, ""},
        {"bmp with the old short header", bmp(32, 32, 12), true, ""},
        {"png", png(640, 480), true, ""},
        {"jpeg", jpeg(640, 480), true, ""},
        {"bmp of 1x500000000", bmp(1, 500000000), false, "too large"},
        {"bmp as wide as int32 allows", bmp(0x7FFFFFFF, 1), false, "too large"},
        {"bmp of the lowest height", bmp(1, INT32_MIN), false, "too large"},
        {"bmp too many pixels, each side allowed", bmp(4096, 4096), false, "too large"},
        {"png of 100000x100000", png(100000, 100000), false, "too large"},
        {"jpeg of 65535x65535", jpeg(65535, 65535), false, "too large"},
        {"bmp without pixels", bmp(0, 10), false, "without pixels"},
        {"bmp with an unknown header", bmp(10, 10, 20), false, "broken"},
        {"bmp cut in its header", Bytes{'B', 'M', 0, 0, 0}, false, "broken"},
        {"png without its header chunk", Bytes{0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'}, false, "broken"},
        {"jpeg with no frame before its data", jpeg(1, 1, false), false, "broken"},
        {"svg", Bytes{'<', 's', 'v', 'g', ' ', '/', '>'}, false, "not a BMP, PNG or JPEG"},
        {"gif", Bytes{'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0}, false, "not a BMP, PNG or JPEG"},
        {"empty", Bytes{}, false, "empty"},
    };
    expectVerdicts(kit::checkImage, cases);
    // A passing check also reports which format it recognised.
    EXPECT_EQ(kit::checkImage(png(1, 1)).format, kit::ImageFormat::Png);
    EXPECT_EQ(kit::checkImage(jpeg(1, 1)).format, kit::ImageFormat::Jpeg);
}

// --- sounds ---

TEST(AssetChecks, SoundsPassOnlyAsWavesThatStaySmallOnceMixed) {
    // The mixer takes 44100 frames a second, each of 2 channels at 2 bytes, so one decoded second
    // is 176,400 bytes.
    const kit::MixerFormat mixer{44100, 2, 2};
    struct Case {
        const char* name;
        Wave wave;
        bool ok;
        const char* why;
    };
    // A minute of CD sound decodes to 60 × 176,400 = 10,584,000 bytes, about 10.1 MiB, so it
    // passes. Two minutes decode to about 20.2 MiB, past the 16 MiB the refusal names. Fields left
    // out keep Wave's defaults, and all defaults together make the click.
    const Case cases[] = {
        {"a click", {}, true, ""},
        {"a minute of CD sound", {.channels = 2, .rate = 44100, .bits = 16, .dataBytes = 44100 * 4 * 60}, true, ""},
        {"100 KB at 1 Hz", {.rate = 1, .dataBytes = 100000}, false, "more than 16 MiB"},
        {"two minutes of CD sound", {.channels = 2, .rate = 44100, .bits = 16, .dataBytes = 44100 * 4 * 120}, false,
         "more than 16 MiB"},
        // The loader refuses samples cut short, so the check does too.
        {"a data size that lies", {.dataBytes = 1000, .declaredData = 0xFFFFFFF0}, false, "cut short"},
        {"no format", {.withFormat = false}, false, "without its format"},
        {"no channels", {.channels = 0}, false, "of 0 channels"},
        {"no rate", {.rate = 0}, false, "at 0 Hz"},
        {"not a WAVE form", {.form = "AVI "}, false, "not a WAV"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        expectVerdict(kit::checkWave(wave(c.wave), mixer), c.ok, c.why);
    }
    // A file that starts with OggS instead of RIFF is refused, and so is an empty one.
    EXPECT_FALSE(kit::checkWave(Bytes{'O', 'g', 'g', 'S', 0, 2}, mixer).ok);
    EXPECT_FALSE(kit::checkWave(Bytes{}, mixer).ok);
}

// --- music (more in music_check_test.cpp) ---

TEST(AssetChecks, MusicPassesOnlyAsAWellFormedMidiFileOfSensibleLength) {
    // At 96 ticks a beat and 120 beats a minute, 11520 ticks are a minute.
    const std::uint64_t minute = 11520;
    // Ten beats a minute: a tempo of 6 seconds a beat.
    const Bytes slowTempo = ended(tempo(6000000));
    // Each inserted byte has its top bit set, so a variable-length delta read from them still goes
    // on after its fourth byte.
    Bytes overlongDelta = noteTrack(10);
    overlongDelta.insert(overlongDelta.begin() + 4, {0xD8, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF});
    // These are hand-made tracks. The first has a data byte of 60 where a status must come first.
    // The second has a note-on whose velocity byte is missing. The third has status 0xF4, which
    // the MIDI standard leaves undefined.
    Bytes noStatus = {0x00, 60, 100};
    Bytes cutInEvent = {0x00, 0x90, 60};
    Bytes unknownEvent = {0x00, 0xF4};
    // 0x0FFFFFFF is the largest four-byte delta, about 23,301 minutes at 11520 ticks a minute. The
    // slow tempo makes each beat 12 times longer than at 120 beats a minute, so 20 minutes of
    // ticks play for 240. The division 0xE728 has its top bit set, which selects frames-per-second
    // timing.
    const std::vector<FileCase> cases = {
        {"a minute", midi(0, 1, {noteTrack(minute)}), true, ""},
        {"two tracks", midi(1, 2, {noteTrack(minute), noteTrack(minute / 2)}), true, ""},
        {"frames per second timing", midi(0, 1, {noteTrack(10)}, 0xE728), false, "frames per second"},
        {"half an hour and a bit", midi(0, 1, {noteTrack(31 * minute)}), false, "plays for 31 minutes"},
        {"the longest delta there is", midi(0, 1, {noteTrack(0x0FFFFFFF)}), false, "minutes"},
        {"a slow tempo makes it long", midi(1, 2, {slowTempo, noteTrack(20 * minute)}), false, "minutes"},
        {"a delta longer than four bytes", midi(0, 1, {overlongDelta}), false, "longer than four bytes"},
        {"an event without a status", midi(0, 1, {noStatus}), false, "without a status"},
        {"a track cut inside an event", midi(0, 1, {cutInEvent}), false, "inside an event"},
        {"an unknown event", midi(0, 1, {unknownEvent}), false, "unknown"},
        {"a missing track", midi(1, 2, {noteTrack(10)}), false, "before its last track"},
        {"format 2", midi(2, 1, {noteTrack(10)}), false, "format 2"},
        {"no time division", midi(0, 1, {noteTrack(10)}, 0), false, "time division"},
        {"not MIDI", Bytes{'R', 'I', 'F', 'F'}, false, "not a standard MIDI"},
        {"empty", Bytes{}, false, "empty"},
    };
    expectVerdicts(kit::checkMidi, cases);
    // At 120 beats a minute and 96 ticks a beat, 11520 ticks come to 60 seconds.
    EXPECT_NEAR(kit::checkMidi(midi(0, 1, {noteTrack(minute)})).seconds, 60.0, 1e-6);
    // A track length past the end of the file.
    Bytes past = midi(0, 1, {noteTrack(10)});
    // The header chunk takes 14 bytes and the track tag 4 more, so byte 21 ends the first track's
    // big-endian length. Setting it to 0x7F makes that length claim more bytes than the file
    // holds.
    past[21] = 0x7F;
    EXPECT_FALSE(kit::checkMidi(past).ok);
}

// --- reading ---

TEST(AssetChecks, OnlyARegularFileOfBoundedSizeIsReadAndNothingBlocks) {
    namespace fs = std::filesystem;
    const TempFolder temp("asset-checks-");
    const fs::path& folder = temp.path();
    // Only small's 5 bytes are expected back in full. The missing case is never created.
    std::ofstream(folder / "small", std::ios::binary) << "12345";
    // Opening a FIFO for reading blocks until a writer opens it, so the read must refuse the pipe
    // without waiting on it.
    ASSERT_EQ(mkfifo((folder / "pipe").c_str(), 0666), 0);
    fs::create_directory(folder / "folder");
    // zero is a link to a device that never runs out of bytes. The link case reaches small by a
    // relative path and passes, so links are followed and judged by what they reach.
    fs::create_symlink("/dev/zero", folder / "zero");
    fs::create_symlink("small", folder / "link");
    // The comma expression first makes an empty file with a temporary ofstream. It then grows the
    // file to 2u << 20 = 2,097,152 bytes, twice the limit passed below.
    fs::resize_file((std::ofstream(folder / "large") , folder / "large"), 2u << 20);
    struct Case {
        const char* name;
        bool ok;
        const char* why;
    };
    const Case cases[] = {
        {"small", true, ""},   {"link", true, ""},
        {"missing", false, "no such file"},
        {"pipe", false, "not a regular file"},   {"zero", false, "not a regular file"},
        {"folder", false, "not a regular file"}, {"large", false, "larger than 1 MiB"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // This anonymous struct has ok and why, the only two members expectVerdict reads.
        struct {
            bool ok;
            std::string why;
        } read;
        std::vector<std::uint8_t> bytes;
        // 1u << 20 is 1,048,576 bytes, the 1 MiB named in the large case's reason.
        read.ok = kit::readAssetFile((folder / c.name).c_str(), 1u << 20, bytes, read.why);
        expectVerdict(read, c.ok, c.why);
        // On refusal bytes must stay empty, never holding part of a file.
        EXPECT_EQ(std::string(bytes.begin(), bytes.end()), c.ok ? "12345" : "");
    }
}

}  // namespace
