// The scripted kit's handles: images and sounds are numbered apart, so that a
// handle of the wrong kind, or a number it never gave out, does nothing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kit.h"
#include "scripted_kit.h"

namespace {

const std::string kSheet = ASSETS_DIR "/vobbin20.bmp";   // 30 by 9 cells of 20 pixels
const std::string kSound = ASSETS_DIR "/pi08.wav";

class ScriptedHandles : public testing::Test {
protected:
    void SetUp() override {
        scripted::reset();
        ASSERT_EQ(StartKit(), 0);
    }
    void TearDown() override { ShutdownKit(); }
};

TEST_F(ScriptedHandles, ASoundTakesOneToMostVoicesAsTheSdlKitDoes) {
    EXPECT_GE(OpenSoundFile(kSound.c_str(), kMaxVoices, -1), 0);
    for (int voices : {0, -1, kMaxVoices + 1}) {
        EXPECT_EQ(OpenSoundFile(kSound.c_str(), voices, -1), -1) << voices;
    }
}

TEST_F(ScriptedHandles, EachKindOnlyWorksWhereItBelongs) {
    // Loaded first, each of its kind: with one shared numbering both would
    // get the same handle.
    const int image = OpenGraphFile(kSheet.c_str(), 0);
    const int sound = OpenSoundFile(kSound.c_str(), 1, -1);
    int cells[2] = {0, 0};
    ASSERT_EQ(SliceGraphFile(kSheet.c_str(), 2, 2, 1, 20, 20, cells, 0), 0);
    ASSERT_GE(image, 0);
    ASSERT_GE(sound, 0);
    EXPECT_NE(image, sound);

    EXPECT_EQ(BlitGraph(0, 0, image, 1), 0);
    EXPECT_EQ(BlitGraph(20, 0, cells[1], 1), 0);
    EXPECT_EQ(StartSound(sound, 1, 1), 0);
    EXPECT_EQ(scripted::imageFile(image), kSheet);
    EXPECT_EQ(scripted::soundFile(sound), kSound);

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
    EXPECT_EQ(scripted::soundsStarted(), std::vector<std::string>{kSound});
}

// As in the SDL kit, a sheet gives a handle only to the cells of its grid
// that lie wholly inside the image.
TEST_F(ScriptedHandles, SheetCellsPastTheGridOrTheImageStayEmpty) {
    constexpr int kAcross = 31, kDown = 9, kCount = 31 * 10;   // one column and one row too many
    int cells[kCount];
    ASSERT_EQ(SliceGraphFile(kSheet.c_str(), kCount, kAcross, kDown, 20, 20, cells, 0), 0);
    for (int i = 0; i < kCount; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(cells[i] >= 0, i % kAcross < 30 && i / kAcross < kDown);
    }
    EXPECT_EQ(SliceGraphFile(kSheet.c_str(), 2, 2, 0, 20, 20, cells, 0), -1) << "no rows";
    EXPECT_EQ(cells[0], -1);
    EXPECT_EQ(SliceGraphFile(kSheet.c_str(), 2, 2, 1, 20, 20, nullptr, 0), -1);
}

}  // namespace
