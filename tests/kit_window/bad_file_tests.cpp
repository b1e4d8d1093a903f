// Broken asset files: each gives no handle (or no music), a line in the
// log naming it, and no crash.
#include "kit.h"
#include "sdl_platform.h"
#include "support.h"

#include <algorithm>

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

}  // namespace
}  // namespace kitwin
