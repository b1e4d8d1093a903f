// The test program beside the release program in one folder: both run, a
// second test program is refused, its readouts show, one launch count.
#include "harness.h"

namespace progwin {
namespace {

using SideBySide = ProgramTest;

TEST_F(SideBySide, BothProgramsRunInOneFolderAndASecondTestProgramIsRefused) {
    parkPointer();
    Process& release = start(brenvik());
    ASSERT_TRUE(waitForWindow(kReleaseCaption, release).found) << release.output();
    // One start at a time: two starts at the same moment may both read the
    // same count, which the game allows.
    ASSERT_TRUE(pollUntil([&] { return launchCount(folder_) == 1; }, 5000));

    Process& test = start(tolvane());
    const WindowInfo window = waitForWindow(kTestCaption, test);
    ASSERT_TRUE(window.found) << test.output();
    EXPECT_EQ(window.width, kWidth);
    EXPECT_EQ(window.height, kHeight);
    EXPECT_TRUE(pollUntil([&] { return launchCount(folder_) == 2; }, 5000));

    Process& second = start(tolvane(), "tolvane-second");
    EXPECT_EQ(second.wait(10000), 255) << second.output();
    EXPECT_EQ(launchCount(folder_), 2);
    EXPECT_TRUE(release.running());
    EXPECT_TRUE(test.running());
    EXPECT_TRUE(waitForWindow(kReleaseCaption, release, 0).found);

    // The five labels along the top and their values one line lower, each
    // column with text of its own.
    const StablePicture& picture = testPicture();
    const auto readoutsShown = [&](const Image& shot) {
        for (const int x : {0, 150, 200, 250, 300}) {
            for (const int y : {0, 20}) {
                if (textPixels(shot, picture.first(), x, y, 40, 20, &picture) < 3) return false;
            }
        }
        return textPixels(shot, picture.first(), 0, 0, 400, 40, &picture) > 100;
    };
    Image shot;
    EXPECT_TRUE(pollUntil(
        [&] {
            shot = grabWindow(window);
            return readoutsShown(shot);
        },
        5000, 50))
        << "screenshot in " << keepForLook(shot, "tolvane-readouts");

    EXPECT_EQ(closeWindow(kTestCaption), 0);
    EXPECT_EQ(test.wait(10000), 0);
    EXPECT_EQ(closeWindow(kReleaseCaption), 0);
    EXPECT_EQ(release.wait(10000), 0);
}

}  // namespace
}  // namespace progwin
