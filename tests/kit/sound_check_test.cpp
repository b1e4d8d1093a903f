// The sound check reads a WAV chunk by chunk as SDL's loader does, and
// bounds it by what the loader and the mixer's conversion will hold: the
// sound once mixed, and the most held at once while it loads.
#include <gtest/gtest.h>

#include "asset_checks.h"
#include "check_bytes.h"
#include "wave_file.h"

namespace {

using namespace check_bytes;
using namespace test_bytes;

const kit::MixerFormat kMixer{44100, 2, 2};

// The extensible header's GUID for an encoding tag.
Bytes extensible(std::uint32_t tag, std::uint32_t validBits = 16) {
    Bytes b;
    putLE(b, validBits, 2);
    putLE(b, 0x3, 4);   // channel mask
    putLE(b, tag, 2);
    b.insert(b.end(), {0, 0, 0, 0, 16, 0, 128, 0, 0, 170, 0, 56, 155, 113});
    return b;
}

// MS ADPCM's extra fields: samples a block, then its seven coefficient pairs.
Bytes msAdpcmFields(std::uint32_t samplesPerBlock) {
    Bytes b;
    putLE(b, samplesPerBlock, 2);
    putLE(b, 7, 2);
    for (const int c : {256, 0, 512, -256, 0, 0, 192, 64, 240, 0, 460, -208, 392, -232}) {
        putLE(b, static_cast<std::uint16_t>(c), 2);
    }
    return b;
}

Bytes sound(const WaveFormat& format, std::size_t dataBytes) {
    return riffWave({formatChunk(format), dataChunk(dataBytes)});
}

TEST(SoundCheck, AWavOfTwoFormatChunksIsRefusedWhereverTheSecondStands) {
    // Seen: 8-bit mono at 8000 Hz, then 255 channels of 32 bits at
    // 0xFFFFFFFF Hz, then 16,777,100 bytes of samples.  The loader took the
    // first format and kept 370 MB; the check took the last.
    const Bytes first = formatChunk({.rate = 8000});
    const Bytes second = formatChunk({.channels = 255, .rate = 0xFFFFFFFF, .bits = 32});
    const kit::SoundCheck seen = kit::checkWave(riffWave({first, second, dataChunk(16777100)}), kMixer);
    EXPECT_FALSE(seen.ok);
    EXPECT_NE(seen.why.find("more than one format chunk"), std::string::npos) << seen.why;

    const Bytes plain = formatChunk({});
    const Bytes samples = dataChunk(1000);
    const Bytes riffSize = riffWave({plain, samples});
    const std::uint32_t toTheEnd = static_cast<std::uint32_t>(riffSize.size() - 8);
    const std::vector<FileCase> cases = {
        {"each once, with a fact chunk", riffWave({plain, waveChunk("fact", Bytes(4)), samples}), true, ""},
        {"the RIFF size to the end", riffWave({plain, samples}, toTheEnd), true, ""},
        // The loader reads no chunk that starts past the RIFF size.
        {"a second format past the RIFF size", riffWave({plain, samples, second}, toTheEnd), true, ""},
        {"samples past the RIFF size", riffWave({plain, samples}, toTheEnd - 1000 - 8), false, "without its format"},
        {"a second format after the samples", riffWave({plain, samples, second}), false, "more than one format"},
        {"the format after the samples", riffWave({samples, plain}), false, "format chunk after its samples"},
        {"two data chunks", riffWave({plain, samples, dataChunk(10)}), false, "more than one data chunk"},
        {"samples cut short", riffWave({plain, dataChunk(1000, 100000)}), false, "cut short"},
        {"a chunk cut short", riffWave({waveChunk("LIST", Bytes(10), 5000), plain, samples}), false, "cut short"},
        {"a format chunk of 14 bytes", riffWave({waveChunk("fmt ", Bytes(14)), samples}), false, "too short"},
    };
    expectVerdicts([](const Bytes& file) { return kit::checkWave(file, kMixer); }, cases);
}

TEST(SoundCheck, EachEncodingCountsWhatTheLoaderAndTheMixersConversionHold) {
    struct Case {
        const char* name;
        WaveFormat format;
        std::size_t dataBytes;
        std::int64_t mixed;   // at 44100 Hz, stereo, 16 bits
        std::int64_t load;    // the decoded samples, and beside them the file's or the conversion buffer
    };
    const Case cases[] = {
        // Already the mixer's format: no conversion.
        {"16-bit stereo at 44100 Hz", {.channels = 2, .rate = 44100, .bits = 16}, 4000, 4000, 8000},
        // To float (x4), to stereo (x2), to twice the rate (x2), and the
        // resampler's own output (x2): 32 times the 1000 decoded bytes.
        {"8-bit mono at 22050 Hz", {.rate = 22050}, 1000, 8000, 1000 + 32000},
        // 24 bits widen to 32.
        {"24-bit mono at 44100 Hz", {.rate = 44100, .bits = 24}, 3000, 4000, 4000 + 8000},
        {"float stereo at 48000 Hz", {.tag = 3, .channels = 2, .rate = 48000, .bits = 32}, 8000, 918 * 4, 8000 + 16000},
        // 8 bits to 16; 44100 / 8000 rounds up to 6.
        {"A-law mono at 8000 Hz", {.tag = 6, .rate = 8000}, 1000, 5512 * 4, 2000 + 96000},
        {"mu-law mono at 44100 Hz", {.tag = 7, .rate = 44100}, 1000, 4000, 2000 + 8000},
        // Blocks of 256 bytes: 7 of header, 498 samples after, 2 in it.
        {"MS ADPCM mono at 22050 Hz", {.tag = 2, .rate = 22050, .bits = 4, .blockAlign = 256,
                                       .extension = msAdpcmFields(500)}, 512, 8000, 2000 + 32000},
        // Blocks of 512 bytes: 8 of header, 504 samples a channel after, 1 in it.
        {"IMA ADPCM stereo at 44100 Hz", {.tag = 0x11, .channels = 2, .rate = 44100, .bits = 4, .blockAlign = 512,
                                          .extension = Bytes{0xF9, 0x01}}, 512, 2020, 2020 + 512},
        {"extensible PCM", {.tag = 0xFFFE, .rate = 44100, .bits = 16, .extension = extensible(1)}, 2000, 4000,
         2000 + 8000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const kit::SoundCheck check = kit::checkWave(sound(c.format, c.dataBytes), kMixer);
        EXPECT_TRUE(check.ok) << check.why;
        EXPECT_EQ(check.decodedBytes, c.mixed);
        EXPECT_EQ(check.loadBytes, c.load);
    }
}

TEST(SoundCheck, AWavPassesOnlyInAnEncodingTheLoaderReadsAsItsHeaderSays) {
    struct Case {
        const char* name;
        WaveFormat format;
        std::size_t dataBytes;
        bool ok;
        const char* why;
    };
    const Case cases[] = {
        {"eight channels", {.channels = 8, .rate = 44100, .bits = 16}, 1600, true, ""},
        {"nine channels", {.channels = 9, .rate = 44100, .bits = 16}, 1800, false, "of 9 channels"},
        {"255 channels", {.channels = 255, .rate = 44100, .bits = 8}, 2550, false, "of 255 channels"},
        {"the highest rate", {.rate = 384000}, 1000, true, ""},
        {"a rate past it", {.rate = 384001}, 1000, false, "at 384001 Hz"},
        {"a rate of 2^32 - 1", {.rate = 0xFFFFFFFF}, 1000, false, "at 4294967295 Hz"},
        // The loader widens each byte to four a channel when the block size says one.
        {"24 bits in blocks of one byte", {.channels = 2, .rate = 44100, .bits = 24, .blockAlign = 1}, 6000, false,
         "block size"},
        {"16 bits in blocks of one byte", {.rate = 44100, .bits = 16, .blockAlign = 1}, 1000, false, "block size"},
        {"12-bit PCM", {.rate = 44100, .bits = 12}, 1000, false, "12-bit samples"},
        {"64-bit float", {.tag = 3, .rate = 44100, .bits = 64}, 1000, false, "64-bit samples"},
        {"A-law in blocks of two", {.tag = 6, .blockAlign = 2}, 1000, false, "block size"},
        {"MS ADPCM in three channels", {.tag = 2, .channels = 3, .bits = 4, .blockAlign = 256}, 512, false,
         "3 channels"},
        {"MS ADPCM blocks smaller than their header", {.tag = 2, .channels = 2, .bits = 4, .blockAlign = 13}, 512,
         false, "block size"},
        {"IMA ADPCM blocks of an odd size", {.tag = 0x11, .bits = 4, .blockAlign = 255}, 510, false, "block size"},
        {"16-bit stereo cut inside a frame", {.channels = 2, .rate = 44100, .bits = 16}, 4002, false,
         "end inside a block"},
        {"IMA ADPCM cut inside a block", {.tag = 0x11, .bits = 4, .blockAlign = 256}, 300, false, "end inside a block"},
        {"MPEG", {.tag = 0x55, .bits = 0, .blockAlign = 1}, 1000, false, "does not read"},
        {"extensible MS ADPCM", {.tag = 0xFFFE, .bits = 4, .blockAlign = 256, .extension = extensible(2)}, 512, false,
         "does not read"},
        {"extensible of an unknown GUID", {.tag = 0xFFFE, .bits = 16, .extension = [] {
             Bytes guid = extensible(1);
             guid.back() ^= 1;
             return guid;
         }()}, 1000, false, "does not read"},
        {"extensible without its GUID", {.tag = 0xFFFE, .bits = 16, .extension = Bytes(6)}, 1000, false,
         "too short"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        expectVerdict(kit::checkWave(sound(c.format, c.dataBytes), kMixer), c.ok, c.why);
    }
}

TEST(SoundCheck, TheConversionBufferCountsAsWellAsTheMixedSound) {
    // At 44099 Hz the rate rounds up to twice the mixer's, and the
    // converter's buffer to 32 times the decoded bytes: 96 MB for 3 MB of
    // samples that mix to 12 MB.  At 44100 Hz there is nothing to resample.
    const kit::SoundCheck resampled = kit::checkWave(sound({.rate = 44099}, 3000000), kMixer);
    EXPECT_FALSE(resampled.ok);
    EXPECT_NE(resampled.why.find("more than 64 MiB while it loads"), std::string::npos) << resampled.why;
    EXPECT_LT(resampled.decodedBytes, kit::kMaxDecodedSoundBytes);
    EXPECT_TRUE(kit::checkWave(sound({.rate = 44100}, 3000000), kMixer).ok);
    // A mixer opened at another rate or with one channel counts as it is.
    EXPECT_TRUE(kit::checkWave(sound({.rate = 44099}, 3000000), {44099, 1, 2}).ok);
}

TEST(SoundCheck, TheGamesOwnSoundsPassAtEitherCommonMixerRate) {
    const auto sounds = ownAssets(".wav");
    EXPECT_FALSE(sounds.empty());
    for (const auto& [name, bytes] : sounds) {
        SCOPED_TRACE(name);
        for (const int rate : {44100, 48000}) expectVerdict(kit::checkWave(bytes, {rate, 2, 2}), true, "");
    }
}

}  // namespace
