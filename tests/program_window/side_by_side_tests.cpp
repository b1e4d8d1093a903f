// The test program beside the release program in one folder: both run, a
// second test program is refused, its readouts show, one launch count.
#include "harness.h"

#include <X11/Xlib.h>
#include <unistd.h>

#include <memory>
#include <sstream>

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
    EXPECT_EQ(second.finish(10000), 255) << second.output();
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
    EXPECT_EQ(test.finish(10000), 0);
    EXPECT_EQ(closeWindow(kReleaseCaption), 0);
    EXPECT_EQ(release.finish(10000), 0);

    // Three programs wrote to one log; each line stands whole.
    // A whole line: the time, padded to the right, " ms  ", then the text.
    const auto whole = [](const std::string& line) {
        const std::size_t digits = line.find_first_not_of(' ');
        const std::size_t ms = line.find(" ms  ");
        return digits != std::string::npos && ms != std::string::npos && ms > digits &&
               line.find_first_not_of("0123456789", digits) == ms && line.size() > ms + 5 && line[ms + 5] != ' ';
    };
    std::istringstream lines(log());
    int count = 0;
    for (std::string line; std::getline(lines, line); ++count) {
        EXPECT_TRUE(whole(line)) << "a broken line: \"" << line << "\"\n" << log();
    }
    EXPECT_GT(count, 5);
}

// One copy per caption on each desktop, and nobody else's doing: a copy on
// another display does not count, and a client of the display that owns the
// X selection an earlier guard used, as any client allowed on the display
// could from another account, stops nothing.
TEST_F(SideBySide, OneCopyPerDesktopThatNoOtherProgramCanBlock) {
    const std::unique_ptr<Display, int (*)(Display*)> squatter(XOpenDisplay(nullptr), XCloseDisplay);
    ASSERT_NE(squatter, nullptr);
    const std::string name = "QUILLOBE_KIT_" + std::to_string(getuid()) + "_Quillobe";
    const Atom selection = XInternAtom(squatter.get(), name.c_str(), False);
    const Window owner =
        XCreateSimpleWindow(squatter.get(), DefaultRootWindow(squatter.get()), 0, 0, 1, 1, 0, 0, 0);
    XSetSelectionOwner(squatter.get(), selection, owner, CurrentTime);
    ASSERT_EQ(XGetSelectionOwner(squatter.get(), selection), owner);

    Process& here = start(brenvik(), "brenvik-here");
    ASSERT_TRUE(waitForWindow(kReleaseCaption, here).found) << here.output();
    const std::string other = startServer();
    ASSERT_FALSE(other.empty());
    Process& there = start(onDisplay(brenvik(), other), "brenvik-there");
    const WindowInfo window = waitForWindow(kReleaseCaption, there, 10000, other);
    EXPECT_TRUE(window.found) << there.output();
    EXPECT_TRUE(here.running());
    Process& again = start(brenvik(), "brenvik-again");
    EXPECT_EQ(again.finish(10000), 255) << again.output();

    EXPECT_EQ(closeWindow(kReleaseCaption), 0);
    EXPECT_EQ(here.finish(10000), 0);
    EXPECT_TRUE(killServer());
    EXPECT_EQ(there.finish(10000), 255);   // its display gone
}

}  // namespace
}  // namespace progwin
