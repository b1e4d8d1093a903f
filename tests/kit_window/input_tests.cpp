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
