// The release program in a real window: its window and picture, the two
// ways a player ends it, the launch count, and a missing sprite sheet.
#include "harness.h"

#include <algorithm>

namespace progwin {
namespace {

using Release = ProgramTest;

TEST_F(Release, WindowShowsThePictureTheBlitListDescribes) {
    parkPointer();
    Process& game = start(brenvik());
    const WindowInfo window = waitForWindow(kReleaseCaption, game);
    ASSERT_TRUE(window.found) << game.output();
    EXPECT_EQ(window.width, kWidth);
    EXPECT_EQ(window.height, kHeight);

    // Points every frame of an idle run agrees on: walls and tiles that
    // never change, and the background behind empty cells.
    const auto points = releasePicture().samples(24);
    const auto sprites = std::count_if(points.begin(), points.end(), [](const SamplePoint& p) { return p.sprite; });
    ASSERT_GE(sprites, 12);
    ASSERT_GE(static_cast<long>(points.size()) - sprites, 12);

    Image shot;
    const bool matched = pollUntil(
        [&] {
            shot = grabWindow(window);
            return mismatches(shot, points).empty();
        },
        5000, 50);
    EXPECT_TRUE(matched) << mismatches(shot, points) << "; screenshot in " << keepForLook(shot, "release-picture");

    EXPECT_EQ(closeWindow(kReleaseCaption), 0);
    EXPECT_EQ(game.finish(10000), 0);
}

TEST_F(Release, EscapeEndsTheGameWithExitCodeZero) {
    Process& game = start(brenvik());
    const WindowInfo window = waitForWindow(kReleaseCaption, game);
    ASSERT_TRUE(window.found) << game.output();
    ASSERT_TRUE(waitForFirstFrame(window));
    {
        // Held across a frame's end, where the game looks at it.
        HeldKey escape("Escape");
        EXPECT_EQ(game.finish(10000), 0);
    }
    EXPECT_FALSE(waitForWindow(kReleaseCaption, game, 0).found);
}

TEST_F(Release, ClosingTheWindowEndsTheGameWithExitCodeZero) {
    Process& game = start(brenvik());
    const WindowInfo window = waitForWindow(kReleaseCaption, game);
    ASSERT_TRUE(window.found) << game.output();
    ASSERT_TRUE(waitForFirstFrame(window));
    EXPECT_EQ(closeWindow(kReleaseCaption), 0);
    EXPECT_EQ(game.finish(10000), 0);
    EXPECT_NE(log().find("window closed"), std::string::npos) << log();
}

TEST_F(Release, EachStartRaisesTheLaunchCountByOne) {
    folder_.write("HiScore.txt", countBytes(41));
    for (const std::int32_t expected : {42, 43}) {
        Process& game = start(brenvik());
        ASSERT_TRUE(waitForWindow(kReleaseCaption, game).found) << game.output();
        // Written once, before the first frame.
        EXPECT_TRUE(pollUntil([&] { return launchCount(folder_) == expected; }, 5000));
        EXPECT_EQ(folder_.read("HiScore.txt"), countBytes(expected));
        EXPECT_EQ(closeWindow(kReleaseCaption), 0);
        EXPECT_EQ(game.finish(10000), 0);
    }
}

TEST_F(Release, MissingSpriteSheetShowsTheBackgroundAndTheReadoutOnly) {
    folder_.remove("vobbin20.bmp");
    parkPointer();
    Process& game = start(brenvik());
    const WindowInfo window = waitForWindow(kReleaseCaption, game);
    ASSERT_TRUE(window.found) << game.output();

    // Everything but the readout is the background, in every frame; the
    // readout is there.
    const Image& background = releasePicture().background();
    const auto backgroundOnly = [&](const Image& shot) {
        if (shot.empty()) return false;
        Image masked = shot;
        for (int y = kReadout.y; y < kReadout.y + kReadout.h; ++y) {
            for (int x = kReadout.x; x < kReadout.x + kReadout.w; ++x) masked.set(x, y, background.at(x, y));
        }
        return differingPixels(masked, background) == 0;
    };
    Image shot;
    const bool shown = pollUntil(
        [&] {
            shot = grabWindow(window);
            return backgroundOnly(shot) &&
                   textPixels(shot, background, kReadout.x, kReadout.y, kReadout.w, kReadout.h) > 10;
        },
        5000, 50);
    EXPECT_TRUE(shown) << "screenshot in " << keepForLook(shot, "release-no-sheet");
    EXPECT_TRUE(game.running());
    EXPECT_NE(log().find("vobbin20.bmp"), std::string::npos) << log();

    EXPECT_EQ(closeWindow(kReleaseCaption), 0);
    EXPECT_EQ(game.finish(10000), 0);
}

}  // namespace
}  // namespace progwin
