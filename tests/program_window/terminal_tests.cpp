// What the release program says on the terminal: nothing on a normal start,
// even without a sound device, and one line on a start that fails, with
// the reason and where the log is.
#include "harness.h"

namespace progwin {
namespace {

using Terminal = ProgramTest;

TEST_F(Terminal, ANormalStartWithoutASoundDeviceSaysNothing) {
    // The audio driver is left to the kit, on a machine that may have no
    // card at all.
    Launch launch = brenvik();
    launch.setEnv.clear();
    launch.unsetEnv = {"SDL_AUDIODRIVER", "AUDIODEV"};
    Process& game = start(launch);
    const WindowInfo window = waitForWindow(kReleaseCaption, game);
    ASSERT_TRUE(window.found) << game.output();
    ASSERT_TRUE(waitForFirstFrame(window));
    EXPECT_TRUE(framesRun(window));
    EXPECT_EQ(closeWindow(kReleaseCaption), 0);
    EXPECT_EQ(game.finish(10000), 0);
    EXPECT_EQ(game.output(), "");
}

TEST_F(Terminal, AFailedStartSaysWhyAndWhereTheLogIs) {
    const std::string seeLog = " (see " + folder_.file("Log.txt") + ")\n";
    struct Case {
        const char* name;
        std::vector<std::string> unsetEnv;
        std::vector<std::pair<std::string, std::string>> setEnv;
        std::string said;
    };
    const Case cases[] = {
        {"no display", {"DISPLAY", "WAYLAND_DISPLAY"}, {}, "brenvik: no display (DISPLAY is not set)"},
        {"a display that is not there", {"WAYLAND_DISPLAY"}, {{"DISPLAY", ":9997"}},
         "brenvik: no display (cannot connect to \":9997\")"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Launch launch = brenvik();
        launch.unsetEnv = c.unsetEnv;
        launch.setEnv.insert(launch.setEnv.end(), c.setEnv.begin(), c.setEnv.end());
        Process& game = start(launch, c.name);
        EXPECT_EQ(game.finish(10000), 255);
        EXPECT_EQ(game.output(), c.said + seeLog);
        EXPECT_NE(log().find(c.said.substr(9)), std::string::npos) << log();
    }

    // A second copy on the same desktop: its line goes to the running
    // copy's log, which the message points to.
    Process& first = start(brenvik());
    ASSERT_TRUE(waitForWindow(kReleaseCaption, first).found) << first.output();
    Process& second = start(brenvik(), "brenvik-second");
    EXPECT_EQ(second.finish(10000), 255);
    EXPECT_EQ(second.output(), "brenvik: \"Quillobe\" is already running on this desktop; this copy stops" + seeLog);
    EXPECT_NE(log().find("StartKit: ready"), std::string::npos) << log();
    EXPECT_NE(log().find("already running"), std::string::npos) << log();
    EXPECT_EQ(closeWindow(kReleaseCaption), 0);
    EXPECT_EQ(first.finish(10000), 0);
}

}  // namespace
}  // namespace progwin
