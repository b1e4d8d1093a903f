// The window and what is drawn in it, checked from outside in a screenshot.
#include "kit.h"
#include "sdl_platform.h"
#include "support.h"

#include <algorithm>

namespace kitwin {
namespace {

using Window = KitWindow;

constexpr Rgb kBlack{0, 0, 0};
constexpr Rgb kBackground{40, 90, 160};
constexpr Rgb kRed{220, 30, 30};
constexpr Rgb kGreen{30, 200, 60};

TEST_F(Window, ShowsA640By480ClientAreaUnderItsCaption) {
    const WindowInfo window = findWindow(caption_);
    ASSERT_TRUE(window.found) << "no window named " << caption_;
    EXPECT_EQ(window.width, 640);
    EXPECT_EQ(window.height, 480);
    EXPECT_NE(log().find("StartKit: ready"), std::string::npos) << log();
}

// A 20x20 sprite: a coloured plus sign on black, so its corners and edges
// must let the background through.
Rgb plusSprite(int x, int y, Rgb colour) {
    const bool bar = (x >= 8 && x < 12) || (y >= 8 && y < 12);
    return bar ? colour : kBlack;
}

TEST_F(Window, BlitsSpritesWithBlackTransparentOverTheBackground) {
    writeFile("back.bmp", makeBmp(640, 480, [](int, int) { return kBackground; }));
    // A sheet of 2 across, 1 down: red plus, green plus.
    writeFile("sheet.bmp", makeBmp(40, 20, [](int x, int y) {
                  return plusSprite(x % 20, y, x < 20 ? kRed : kGreen);
              }));
    ASSERT_EQ(run("convert sheet.bmp sheet.png && convert sheet.bmp sheet.jpg"), 0);

    ASSERT_EQ(SelectDrawTarget(kBackBuffer), 0);
    const int back = OpenGraphFile("back.bmp", 0);
    const int png = OpenGraphFile("sheet.png", 0);
    EXPECT_GE(OpenGraphFile("sheet.jpg", 0), 0) << log();   // lossy, so only loaded, not compared
    int cells[2] = {-1, -1};
    ASSERT_EQ(SliceGraphFile("sheet.bmp", 2, 2, 1, 20, 20, cells, 0), 0);
    ASSERT_GE(back, 0);
    ASSERT_GE(png, 0);
    ASSERT_GE(cells[0], 0);
    ASSERT_GE(cells[1], 0);

    ASSERT_EQ(EraseDrawTarget(), 0);
    EXPECT_EQ(BlitGraph(0, 0, back, 1), 0);
    EXPECT_EQ(BlitGraph(100, 100, cells[0], 1), 0);
    EXPECT_EQ(BlitGraph(200, 100, cells[1], 1), 0);
    EXPECT_EQ(BlitGraph(300, 100, png, 1), 0);
    EXPECT_EQ(BlitGraph(630, 470, cells[1], 1), 0);   // hangs off the corner
    EXPECT_EQ(BlitGraph(400, 100, cells[0], 0), 0);   // drawn opaque
    EXPECT_EQ(BlitGraph(500, 100, -1, 1), -1);
    EXPECT_EQ(BlitGraph(500, 100, 12345, 1), -1);
    ASSERT_EQ(PresentFrame(), 0);
    ASSERT_EQ(ProcessMessage(), 0);

    const WindowInfo window = findWindow(caption_);
    ASSERT_TRUE(window.found);
    const Image shot = grabScreen();
    ASSERT_GT(shot.width, 0);
    const auto at = [&](int x, int y) { return shot.at(window.x + x, window.y + y); };

    struct Sample {
        int x, y;
        Rgb expected;
        const char* what;
    };
    const Sample samples[] = {
        {5, 5, kBackground, "background"},
        {110, 110, kRed, "red sprite's centre"},
        {101, 101, kBackground, "red sprite's black corner"},
        {110, 101, kRed, "red sprite's bar"},
        {210, 110, kGreen, "green cell of the sheet"},
        {201, 118, kBackground, "green sprite's black corner"},
        {310, 110, kRed, "PNG sprite"},
        {302, 102, kBackground, "PNG sprite's black corner"},
        {635, 475, kBackground, "clipped sprite's corner"},
        {639, 470 + 9, kGreen, "clipped sprite's bar at the edge"},
        {401, 101, kBlack, "opaque blit keeps black"},
        {505, 105, kBackground, "bad handle draws nothing"},
    };
    for (const Sample& s : samples) EXPECT_EQ(at(s.x, s.y), s.expected) << s.what;
}

// Frames redraw only the cells that changed since the last frame shown; the
// picture must be the same as if everything had been drawn.
TEST_F(Window, MovingSpritesLeaveNoTrailAndFramesThatDoNotEraseAddUp) {
    const auto gradient = [](int x, int y) {
        return Rgb{static_cast<std::uint8_t>(20 + x % 200), static_cast<std::uint8_t>(30 + y % 200), 90};
    };
    writeFile("back.bmp", makeBmp(640, 480, gradient));
    writeFile("sheet.bmp", makeBmp(40, 20, [](int x, int y) { return plusSprite(x % 20, y, x < 20 ? kRed : kGreen); }));
    ASSERT_EQ(SelectDrawTarget(kBackBuffer), 0);
    const int back = OpenGraphFile("back.bmp", 0);
    int cells[2] = {-1, -1};
    ASSERT_EQ(SliceGraphFile("sheet.bmp", 2, 2, 1, 20, 20, cells, 0), 0);
    ASSERT_GE(back, 0);

    // A red plus walking right 3 pixels a frame, a green one that stays, and
    // a frame counter.
    for (int frame = 0; frame < 30; ++frame) {
        ASSERT_EQ(EraseDrawTarget(), 0);
        BlitGraph(0, 0, back, 1);
        BlitGraph(100 + 3 * frame, 200, cells[0], 1);
        BlitGraph(300, 300, cells[1], 1);
        PrintFormattedText(0, 0, PackColor(255, 255, 255), "%d", frame);
        ASSERT_EQ(PresentFrame(), 0);
        ASSERT_EQ(ProcessMessage(), 0);
    }
    const WindowInfo window = findWindow(caption_);
    ASSERT_TRUE(window.found);
    Image shot = grabScreen();
    ASSERT_GT(shot.width, 0);
    // Every pixel below the counter: background, or a plus where one stands now.
    int wrong = 0;
    for (int y = 40; y < 480; ++y) {
        for (int x = 0; x < 640; ++x) {
            Rgb expected = gradient(x, y);
            if (x >= 187 && x < 207 && y >= 200 && y < 220) {
                const Rgb c = plusSprite(x - 187, y - 200, kRed);
                if (!(c == kBlack)) expected = c;
            }
            if (x >= 300 && x < 320 && y >= 300 && y < 320) {
                const Rgb c = plusSprite(x - 300, y - 300, kGreen);
                if (!(c == kBlack)) expected = c;
            }
            if (!(shot.at(window.x + x, window.y + y) == expected)) ++wrong;
        }
    }
    EXPECT_EQ(wrong, 0) << "pixels that differ from a full redraw";

    // Without an erase, a frame draws over the last one.
    BlitGraph(400, 100, cells[1], 1);
    ASSERT_EQ(PresentFrame(), 0);
    BlitGraph(440, 100, cells[1], 1);
    ASSERT_EQ(PresentFrame(), 0);
    ASSERT_EQ(ProcessMessage(), 0);
    shot = grabScreen();
    EXPECT_EQ(shot.at(window.x + 410, window.y + 110), kGreen);
    EXPECT_EQ(shot.at(window.x + 450, window.y + 110), kGreen);
    EXPECT_EQ(shot.at(window.x + 197, window.y + 210), kRed) << "the rest stays";
}

// Full screen: the 640x480 picture scaled up as far as the screen allows,
// centred, with black beside it; the pointer is read in the picture's own
// pixels.  Frames still show only what changed, so a moving sprite must
// leave no trail in the scaled picture either.
TEST(WindowFullScreen, ScalesThePictureToFitAndReadsThePointerInItsPixels) {
    WorkingFolder folder;
    const auto gradient = [](int x, int y) {
        return Rgb{static_cast<std::uint8_t>(20 + x % 200), static_cast<std::uint8_t>(30 + y % 200), 90};
    };
    writeFile("back.bmp", makeBmp(640, 480, gradient));
    writeFile("plus.bmp", makeBmp(20, 20, [](int x, int y) { return plusSprite(x, y, kRed); }));
    const std::string caption = uniqueCaption("full screen");
    ASSERT_EQ(ChangeWindowMode(0), 0);
    ASSERT_EQ(SetWindowCaption(caption.c_str()), 0);
    ASSERT_EQ(StartKit(), 0) << readFile("Log.txt");
    // Without a window manager nobody makes the window as big as the
    // screen: do what one would.
    std::string screen;
    ASSERT_EQ(run("xdotool getdisplaygeometry", &screen), 0);
    WindowInfo window = findWindow(caption);
    ASSERT_TRUE(window.found);
    ASSERT_EQ(run("xdotool windowmove " + window.id + " 0 0 windowsize " + window.id + " " + screen), 0);
    ASSERT_TRUE(pumpUntil([&] {
        window = findWindow(caption);
        return window.x == 0 && window.width > 640;
    })) << "the window is " << window.width << "x" << window.height << " at " << window.x << "," << window.y;

    const int back = OpenGraphFile("back.bmp", 0);
    const int plus = OpenGraphFile("plus.bmp", 0);
    ASSERT_GE(back, 0);
    ASSERT_GE(plus, 0);
    for (int frame = 0; frame < 20; ++frame) {
        ASSERT_EQ(EraseDrawTarget(), 0);
        BlitGraph(0, 0, back, 1);
        BlitGraph(100 + 7 * frame, 200, plus, 1);
        ASSERT_EQ(PresentFrame(), 0);
        ASSERT_EQ(WaitWithMessages(5), 0);
    }
    const auto expected = [&](int x, int y) {
        if (x >= 233 && x < 253 && y >= 200 && y < 220 && !(plusSprite(x - 233, y - 200, kRed) == kBlack)) {
            return kRed;
        }
        return gradient(x, y);
    };

    const double scale = std::min(window.width / 640.0, window.height / 480.0);
    ASSERT_GT(scale, 1.0) << "the screen is " << window.width << "x" << window.height;
    const int left = window.x + static_cast<int>((window.width - 640 * scale) / 2);
    const int top = window.y + static_cast<int>((window.height - 480 * scale) / 2);
    const auto onScreen = [&](double v) { return static_cast<int>(v * scale); };
    const Image shot = grabScreen();
    ASSERT_GT(shot.width, 0);
    // The middle of every picture pixel, on every second row and column.
    int wrong = 0;
    for (int y = 0; y < 480; y += 2) {
        for (int x = 0; x < 640; x += 2) {
            if (!(shot.at(left + onScreen(x + 0.5), top + onScreen(y + 0.5)) == expected(x, y))) ++wrong;
        }
    }
    EXPECT_EQ(wrong, 0) << "picture pixels shown wrong";
    if (top > window.y) {
        EXPECT_EQ(shot.at(window.x + window.width / 2, window.y), kBlack) << "above the picture";
    }
    if (left > window.x) {
        EXPECT_EQ(shot.at(window.x, window.y + window.height / 2), kBlack) << "left of the picture";
    }

    struct Case {
        int x, y;
    };
    const Case cases[] = {{100, 50}, {0, 0}, {639, 479}, {320, -5}};   // the last in the band above
    for (const Case& c : cases) {
        ASSERT_EQ(run("xdotool mousemove " + std::to_string(left + onScreen(c.x + 0.5)) + " " +
                      std::to_string(top + onScreen(c.y + 0.5))),
                  0);
        int x = -9999;
        int y = -9999;
        EXPECT_TRUE(pumpUntil([&] { return ReadMousePosition(&x, &y) == 0 && x == c.x && y == c.y; }))
            << "moved to (" << c.x << ", " << c.y << "), read (" << x << ", " << y << ")";
    }
    EXPECT_EQ(ShutdownKit(), 0);
}

// Counts pixels close to a colour in a rectangle of the window.
int countNear(const Image& shot, const WindowInfo& window, int x0, int y0, int w, int h, Rgb colour) {
    int count = 0;
    for (int y = y0; y < y0 + h; ++y) {
        for (int x = x0; x < x0 + w; ++x) {
            const Rgb c = shot.at(window.x + x, window.y + y);
            if (std::abs(c.r - colour.r) < 40 && std::abs(c.g - colour.g) < 40 && std::abs(c.b - colour.b) < 40) {
                ++count;
            }
        }
    }
    return count;
}

TEST_F(Window, PrintsNumbersAndEdgedLabelsFromTheirTopLeftCorner) {
    const int white = PackColor(255, 255, 255);
    const int red = PackColor(255, 0, 0);
    ASSERT_EQ(ResizeDefaultFont(15), 0);
    ASSERT_EQ(SelectDefaultFontFace("ＭＳ 明朝", -1), 0);
    ASSERT_EQ(EraseDrawTarget(), 0);
    EXPECT_EQ(PrintFormattedText(300, 200, white, "%d", -1234), 0);
    EXPECT_EQ(PrintText(100, 300, "sx", white, red), 0);
    ASSERT_EQ(PresentFrame(), 0);
    ASSERT_EQ(ProcessMessage(), 0);

    const WindowInfo window = findWindow(caption_);
    ASSERT_TRUE(window.found);
    const Image shot = grabScreen();
    ASSERT_GT(shot.width, 0);
    constexpr Rgb kWhite{255, 255, 255};
    // The number fills its box below and right of (300, 200), and nothing
    // spills above or left of it.
    EXPECT_GT(countNear(shot, window, 300, 200, 60, 20, kWhite), 20);
    EXPECT_EQ(countNear(shot, window, 280, 180, 20, 40, kWhite), 0);
    EXPECT_EQ(countNear(shot, window, 280, 180, 100, 20, kWhite), 0);
    // The label has its white letters and a red edge around them.
    EXPECT_GT(countNear(shot, window, 98, 298, 30, 22, kWhite), 5);
    EXPECT_GT(countNear(shot, window, 98, 298, 30, 22, Rgb{255, 0, 0}), 5);
    // And the rest of the window is black.
    EXPECT_EQ(countNear(shot, window, 400, 0, 240, 480, kWhite), 0);
}

TEST_F(Window, FindsAMinchoFontForTheWindowsFaceAndReopensOnlyOnChange) {
    KitCounters before{};
    ASSERT_EQ(KitReadCounters(&before), 0);
    ASSERT_EQ(SelectDefaultFontFace("ＭＳ 明朝", -1), 0);
    std::string text = log();
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    EXPECT_TRUE(text.find("ipam") != std::string::npos || text.find("japanese-mincho") != std::string::npos)
        << log();

    const int white = PackColor(255, 255, 255);
    for (int frame = 0; frame < 5; ++frame) {
        ASSERT_EQ(SelectDefaultFontFace("ＭＳ 明朝", -1), 0);
        ASSERT_EQ(PrintFormattedText(0, 20, white, "%d", 42), 0);
    }
    KitCounters after{};
    ASSERT_EQ(KitReadCounters(&after), 0);
    EXPECT_EQ(after.fontOpens - before.fontOpens, 1) << "the same face again must not reopen the font";
    EXPECT_EQ(after.textRenders - before.textRenders, 1) << "a steady readout must come from the cache";

    // A new value, colour or size is drawn anew.
    ASSERT_EQ(PrintFormattedText(0, 20, white, "%d", 43), 0);
    ASSERT_EQ(PrintFormattedText(0, 20, PackColor(255, 0, 0), "%d", 43), 0);
    ASSERT_EQ(ResizeDefaultFont(20), 0);
    ASSERT_EQ(PrintFormattedText(0, 20, white, "%d", 43), 0);
    KitCounters changed{};
    ASSERT_EQ(KitReadCounters(&changed), 0);
    EXPECT_EQ(changed.textRenders - after.textRenders, 3);
    EXPECT_EQ(changed.fontOpens, after.fontOpens);
}

TEST_F(Window, TextCacheStaysBounded) {
    const int white = PackColor(255, 255, 255);
    for (int value = 0; value < 600; ++value) ASSERT_EQ(PrintFormattedText(0, 0, white, "%d", value), 0);
    KitCounters counters{};
    ASSERT_EQ(KitReadCounters(&counters), 0);
    EXPECT_LE(counters.textsCached, 256);
    EXPECT_EQ(counters.textRenders, 600);
}

TEST_F(Window, SlicesRowByRowAndLeavesMissingCellsEmpty) {
    // 3 cells across, 2 down, each a different shade; the image holds only
    // the first row and a half-wide second row.
    writeFile("short.bmp", makeBmp(60, 30, [](int x, int y) {
                  return Rgb{static_cast<std::uint8_t>(50 + 60 * (x / 20)), static_cast<std::uint8_t>(y < 20 ? 10 : 200),
                             10};
              }));
    int cells[8];
    std::fill(std::begin(cells), std::end(cells), 7);
    ASSERT_EQ(SliceGraphFile("short.bmp", 8, 3, 2, 20, 20, cells, 0), 0);
    for (int n = 0; n < 3; ++n) EXPECT_GE(cells[n], 0) << "cell " << n;
    for (int n = 3; n < 8; ++n) EXPECT_EQ(cells[n], -1) << "cell " << n;
    EXPECT_NE(log().find("short.bmp"), std::string::npos);

    // Row by row: cell 2 is the third of the top row.
    ASSERT_EQ(EraseDrawTarget(), 0);
    ASSERT_EQ(BlitGraph(0, 0, cells[2], 1), 0);
    ASSERT_EQ(PresentFrame(), 0);
    const WindowInfo window = findWindow(caption_);
    const Image shot = grabScreen();
    EXPECT_EQ(shot.at(window.x + 5, window.y + 5), (Rgb{170, 10, 10}));

    // Bad cell sizes fail and leave every handle empty.
    std::fill(std::begin(cells), std::end(cells), 7);
    EXPECT_EQ(SliceGraphFile("short.bmp", 8, 0, 2, 20, 20, cells, 0), -1);
    for (int n = 0; n < 8; ++n) EXPECT_EQ(cells[n], -1);
}

}  // namespace
}  // namespace kitwin
