// The test program beside the release program in one folder: both run, a
// second test program is refused, its readouts show, one launch count.
#include "harness.h"

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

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
// another display does not count, and a socket under the name an earlier
// guard used, which any local user could bind, stops nothing.
TEST_F(SideBySide, OneCopyPerDesktopThatNoOtherProgramCanBlock) {
    const int squatter = socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(squatter, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string name = "quillobe-kit/" + std::to_string(getuid()) + "/Quillobe";
    std::copy(name.begin(), name.end(), address.sun_path + 1);
    ASSERT_EQ(bind(squatter, reinterpret_cast<sockaddr*>(&address),
                   static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + name.size())),
              0);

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
    close(squatter);

    EXPECT_EQ(closeWindow(kReleaseCaption), 0);
    EXPECT_EQ(here.finish(10000), 0);
    EXPECT_TRUE(killServer());
    EXPECT_EQ(there.finish(10000), 255);   // its display gone
}

}  // namespace
}  // namespace progwin
