// The scripted kit takes and refuses asset files as the SDL kit does, through
// the same checks, so that a test can pass only on files the real programs
// load.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "asset_checks.h"
#include "jpeg_file.h"
#include "kit.h"
#include "scripted_kit.h"
#include "temp_folder.h"
#include "wave_file.h"

namespace {

namespace fs = std::filesystem;

// What the SDL kit makes of a file, kind by kind, before any decoder sees it.
struct Verdicts {
    bool image, sound, tune;
};

Verdicts sharedChecks(const std::string& path) {
    std::vector<std::uint8_t> bytes;
    std::string why;
    const auto read = [&](std::size_t most) { return kit::readAssetFile(path.c_str(), most, bytes, why); };
    Verdicts v{};
    v.image = read(kit::kMaxImageFileBytes) && kit::checkImage(bytes).ok;
    v.sound = read(kit::kMaxSoundFileBytes) && kit::checkWave(bytes, kit::MixerFormat{}).ok;
    v.tune = read(kit::kMaxMusicFileBytes) && kit::checkMidi(bytes).ok;
    return v;
}

Verdicts scriptedKit(const std::string& path) {
    int cell = 0;
    Verdicts v{};
    v.image = OpenGraphFile(path.c_str(), 0) >= 0;
    EXPECT_EQ(SliceGraphFile(path.c_str(), 1, 1, 1, 1, 1, &cell, 0) == 0 && cell >= 0, v.image);
    v.sound = OpenSoundFile(path.c_str(), 1, -1) >= 0;
    v.tune = StartMusicFile(path.c_str(), 1) == 0;
    EXPECT_EQ(scripted::musicStarted() == std::vector<std::string>{path}, v.tune) << "only a tune that plays";
    return v;
}

class ScriptedAssetFiles : public testing::Test {
protected:
    std::string write(const std::string& name, const std::string& bytes) {
        std::ofstream(folder / name, std::ios::binary) << bytes;
        return (folder / name).string();
    }
    // The verdicts of a fresh scripted kit on one file.
    Verdicts load(const std::string& path) {
        scripted::reset();
        EXPECT_EQ(StartKit(), 0);
        const Verdicts v = scriptedKit(path);
        ShutdownKit();
        return v;
    }

    TempFolder temp{"scripted-kit-"};
    const fs::path& folder = temp.path();
};

TEST_F(ScriptedAssetFiles, TheGameOwnAssetsLoadAsTheirKindOnly) {
    for (const auto& entry : fs::directory_iterator(ASSETS_DIR)) {
        SCOPED_TRACE(entry.path().filename().string());
        const std::string ext = entry.path().extension().string();
        const Verdicts v = load(entry.path().string());
        EXPECT_EQ(v.image, ext == ".bmp");
        EXPECT_EQ(v.sound, ext == ".wav");
        EXPECT_EQ(v.tune, ext == ".mid" || ext == ".MID");
    }
}

TEST_F(ScriptedAssetFiles, RefusesWhatTheSdlKitRefusesAndTakesWhatItTakes) {
    // Files the scripted kit once judged by itself: it took an Ogg sound and
    // a WAV header without samples, and refused a JPEG picture.
    using namespace test_bytes;
    const std::string jpeg =
        asString(joined({kJpegStart, jpegApp0(), jpegFrame(2, 2, 1), jpegScan({1}, 0, 63, 0, {0x00}), kJpegEnd}));
    fs::create_directory(folder / "folder.mid");
    const std::vector<std::string> paths = {
        write("sound.ogg", std::string("OggS\0\x02", 6) + std::string(22, '\0') + "\x01vorbis"),
        write("header.wav", test_bytes::asString(test_bytes::riffWave({}))),
        write("picture.jpg", jpeg),
        write("empty.bmp", ""),
        (folder / "missing.wav").string(),
        (folder / "folder.mid").string(),
    };
    for (const std::string& path : paths) {
        SCOPED_TRACE(path);
        const Verdicts shared = sharedChecks(path);
        const Verdicts scripted = load(path);
        EXPECT_EQ(scripted.image, shared.image);
        EXPECT_EQ(scripted.sound, shared.sound);
        EXPECT_EQ(scripted.tune, shared.tune);
    }
    EXPECT_FALSE(load(paths[0]).sound) << "the SDL kit plays no Ogg";
    EXPECT_FALSE(load(paths[1]).sound) << "nor a WAV without samples";
}

}  // namespace
