// The scripted kit's handles: images and sounds are numbered apart, so that a
// handle of the wrong kind, or a number it never gave out, does nothing.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "fake_files.h"
#include "kit.h"
#include "scripted_kit.h"

namespace {

namespace fs = std::filesystem;

class ScriptedHandles : public testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "scripted-kit-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        folder = pattern;
        write("image.bmp", bmpHeader(40, 20));
        write("sound.wav", std::string("RIFF\0\0\0\0WAVE", 12));
        scripted::reset();
        ASSERT_EQ(StartKit(), 0);
    }
    void TearDown() override {
        ShutdownKit();
        std::error_code ignored;
        fs::remove_all(folder, ignored);
    }
    void write(const std::string& name, const std::string& bytes) {
        std::ofstream(folder / name, std::ios::binary) << bytes;
    }
    std::string path(const std::string& name) const { return (folder / name).string(); }

    fs::path folder;
};

TEST_F(ScriptedHandles, EachKindOnlyWorksWhereItBelongs) {
    // Loaded first, each of its kind: with one shared numbering both would
    // get the same handle.
    const int image = OpenGraphFile(path("image.bmp").c_str(), 0);
    const int sound = OpenSoundFile(path("sound.wav").c_str(), 1, -1);
    int cells[2] = {0, 0};
    ASSERT_EQ(SliceGraphFile(path("image.bmp").c_str(), 2, 2, 1, 20, 20, cells, 0), 0);
    ASSERT_GE(image, 0);
    ASSERT_GE(sound, 0);
    EXPECT_NE(image, sound);

    EXPECT_EQ(BlitGraph(0, 0, image, 1), 0);
    EXPECT_EQ(BlitGraph(20, 0, cells[1], 1), 0);
    EXPECT_EQ(StartSound(sound, 1, 1), 0);
    EXPECT_EQ(scripted::imageFile(image), path("image.bmp"));
    EXPECT_EQ(scripted::soundFile(sound), path("sound.wav"));

    for (int wrong : {sound, 0, 1, 2, -1}) {
        SCOPED_TRACE(wrong);
        EXPECT_EQ(BlitGraph(0, 0, wrong, 1), -1);
        EXPECT_EQ(scripted::imageFile(wrong), "");
    }
    for (int wrong : {image, cells[0], cells[1], 0, 1, -1}) {
        SCOPED_TRACE(wrong);
        EXPECT_EQ(StartSound(wrong, 1, 1), -1);
        EXPECT_EQ(scripted::soundFile(wrong), "");
    }

    const std::vector<scripted::Blit> blits = scripted::blits();
    ASSERT_EQ(blits.size(), 2u) << "only the two right-kind blits were drawn";
    EXPECT_EQ(blits[0].sheetCell, -1);
    EXPECT_EQ(blits[1].sheetCell, 1);
    EXPECT_EQ(scripted::soundsStarted(), std::vector<std::string>{path("sound.wav")});
}

}  // namespace
