// Mouse and keyboard driven from outside with xdotool.
#include "kit.h"
#include "support.h"

namespace kitwin {
namespace {

using Input = KitWindow;

TEST_F(Input, MousePositionFollowsThePointerInsideAndOutsideTheWindow) {
    const WindowInfo window = findWindow(caption_);
    ASSERT_TRUE(window.found);
    struct Case {
        int x, y;
    };
    // Corners of the client area, then outside it on every side: the game
    // sees the true offset, neither clamped nor stale.
    const Case cases[] = {{10, 20}, {0, 0}, {639, 479}, {-30, -40}, {700, 520}, {320, -5}, {-1, 240}, {320, 240}};
    for (const Case& c : cases) {
        ASSERT_EQ(movePointer(window, c.x, c.y), 0);
        int x = -9999;
        int y = -9999;
        const bool seen = pumpUntil([&] {
            return ReadMousePosition(&x, &y) == 0 && x == c.x && y == c.y;
        });
        EXPECT_TRUE(seen) << "moved to (" << c.x << ", " << c.y << "), read (" << x << ", " << y << ")";
    }
    EXPECT_EQ(ReadMousePosition(nullptr, nullptr), -1);
}

TEST_F(Input, MouseButtonsShowAsBitsWhileHeld) {
    const WindowInfo window = findWindow(caption_);
    ASSERT_TRUE(window.found);
    ASSERT_EQ(movePointer(window, 100, 100), 0);
    EXPECT_EQ(SetCursorVisible(1), 0);
    struct Case {
        int xButton;
        int bit;
    };
    const Case cases[] = {{1, 1}, {3, 2}, {2, 4}};
    for (const Case& c : cases) {
        ASSERT_EQ(xdotool("mousedown " + std::to_string(c.xButton)), 0);
        EXPECT_TRUE(pumpUntil([&] { return ReadMouseButtons() == c.bit; })) << "button " << c.xButton;
        ASSERT_EQ(xdotool("mouseup " + std::to_string(c.xButton)), 0);
        EXPECT_TRUE(pumpUntil([&] { return ReadMouseButtons() == 0; })) << "button " << c.xButton;
    }
    // Left and right together.
    ASSERT_EQ(xdotool("mousedown 1 mousedown 3"), 0);
    EXPECT_TRUE(pumpUntil([&] { return ReadMouseButtons() == 3; }));
    ASSERT_EQ(xdotool("mouseup 1 mouseup 3"), 0);
    EXPECT_TRUE(pumpUntil([&] { return ReadMouseButtons() == 0; }));
}

// The kit follows the pointer from the window's own events while it is
// over the window; dragging across the edge, or entering with a button
// already down, must still read as the server would answer.
TEST_F(Input, MouseReadsStayTrueWhenAButtonIsDraggedAcrossTheWindowEdge) {
    const WindowInfo window = findWindow(caption_);
    ASSERT_TRUE(window.found);
    struct Step {
        const char* action;   // xdotool words, %x %y for the screen position
        int x, y;             // client-area pixels
        int buttons;          // what the game then reads
    };
    const Step steps[] = {
        {"mousemove %x %y", 100, 100, 0},
        {"mousedown 1", 100, 100, 1},
        {"mousemove %x %y", 300, 200, 1},
        {"mousemove %x %y", -30, -40, 1},   // dragged out, still held
        {"mousemove %x %y", 700, 500, 1},
        {"mouseup 1", 700, 500, 0},          // let go outside
        {"mousemove %x %y", 200, 150, 0},
        {"mousemove %x %y", 660, 150, 0},
        {"mousedown 3", 660, 150, 2},        // pressed outside, then brought in
        {"mousemove %x %y", 600, 150, 2},
        {"mousemove %x %y", 320, 240, 2},
        {"mouseup 3", 320, 240, 0},
        {"mousedown 1 mousedown 2", 320, 240, 5},
        {"mouseup 2", 320, 240, 1},
        {"mouseup 1", 320, 240, 0},
    };
    for (const Step& step : steps) {
        std::string action = step.action;
        const auto put = [&](const std::string& key, int value) {
            if (const auto at = action.find(key); at != std::string::npos) action.replace(at, key.size(), std::to_string(value));
        };
        put("%x", window.x + step.x);
        put("%y", window.y + step.y);
        ASSERT_EQ(run("xdotool " + action), 0) << action;
        int x = -9999;
        int y = -9999;
        int buttons = -1;
        const bool seen = pumpUntil([&] {
            buttons = ReadMouseButtons();
            return ReadMousePosition(&x, &y) == 0 && x == step.x && y == step.y && buttons == step.buttons;
        });
        EXPECT_TRUE(seen) << action << ": read (" << x << ", " << y << ") buttons " << buttons << ", expected (" << step.x
                          << ", " << step.y << ") buttons " << step.buttons;
    }
}

TEST_F(Input, KeysReadAsHeldBySetOneScanCode) {
    struct Case {
        const char* xKey;
        int scanCode;
    };
    const Case cases[] = {
        {"space", kKeySpace}, {"Escape", kKeyEscape}, {"a", 0x1E}, {"Return", 0x1C},
        {"F1", 0x3B},        {"Right", 0xCD},         {"KP_Enter", 0x9C},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(xdotool(std::string("keydown ") + c.xKey), 0);
        EXPECT_TRUE(pumpUntil([&] { return TestKeyDown(c.scanCode) == 1; })) << c.xKey;
        // Only that key.
        for (const Case& other : cases) {
            if (other.scanCode != c.scanCode) {
                EXPECT_EQ(TestKeyDown(other.scanCode), 0) << c.xKey << " held";
            }
        }
        ASSERT_EQ(xdotool(std::string("keyup ") + c.xKey), 0);
        EXPECT_TRUE(pumpUntil([&] { return TestKeyDown(c.scanCode) == 0; })) << c.xKey;
    }
    EXPECT_EQ(TestKeyDown(0), 0);
    EXPECT_EQ(TestKeyDown(-3), 0);
    EXPECT_EQ(TestKeyDown(999), 0);
}

}  // namespace
}  // namespace kitwin
