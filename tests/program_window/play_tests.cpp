// Playing the release program from outside: a click clears a block, the
// readout under the cursor follows, space brings the level back.
#include "harness.h"

namespace progwin {
namespace {

using Play = ProgramTest;

// A block of the release level that no creature reaches in the first
// seconds, and an empty cell; the cells of their two animation frames.
constexpr int kBlockCol = 3;
constexpr int kBlockRow = 9;
constexpr int kEmptyCol = 5;
constexpr int kEmptyRow = 3;
constexpr std::initializer_list<int> kBlockCells{122, 152};
constexpr std::initializer_list<int> kEmptyCells{120, 150};

Image readout(const Image& shot) { return shot.crop(kReadout.x, kReadout.y, kReadout.w, kReadout.h); }

TEST_F(Play, ClickClearsABlockTheReadoutShowsZeroAndSpaceRestoresTheLevel) {
    const StablePicture& picture = releasePicture();
    ASSERT_TRUE(picture.stableRect(kBlockCol * kCell, kBlockRow * kCell, kCell, kCell));
    ASSERT_TRUE(picture.stableRect(kReadout.x, kReadout.y, kReadout.w, kReadout.h));

    Process& game = start(brenvik());
    const WindowInfo window = waitForWindow(kReleaseCaption, game);
    ASSERT_TRUE(window.found) << game.output();
    ASSERT_TRUE(waitForFirstFrame(window));

    Image shot;
    const auto grab = [&] {
        shot = grabWindow(window);
        return !shot.empty();
    };

    // The readout with the cursor over an empty cell: "0".
    movePointer(window, kEmptyCol * kCell + 10, kEmptyRow * kCell + 10);
    Image zero;
    ASSERT_TRUE(pollUntil(
        [&] {
            // Two grabs a few frames apart that agree: the move has been seen.
            if (!grab()) return false;
            const Image first = readout(shot);
            pauseFor(80);
            if (!grab()) return false;
            zero = readout(shot);
            return zero == first && textPixels(shot, picture.first(), kReadout.x, kReadout.y, kReadout.w,
                                               kReadout.h, &picture) > 5;
        },
        5000));

    // Over the block the readout changes (to "2").
    movePointer(window, kBlockCol * kCell + 10, kBlockRow * kCell + 10);
    ASSERT_TRUE(pollUntil([&] { return grab() && readout(shot) != zero; }, 5000))
        << "screenshot in " << keepForLook(shot, "play-over-block");
    const Image two = readout(shot);
    ASSERT_TRUE(cellShows(shot, picture, kBlockCol, kBlockRow, kBlockCells))
        << "screenshot in " << keepForLook(shot, "play-before-click");

    {
        HeldButton click;
        EXPECT_TRUE(pollUntil([&] { return grab() && cellShows(shot, picture, kBlockCol, kBlockRow, kEmptyCells); },
                              5000))
            << "screenshot in " << keepForLook(shot, "play-after-click");
    }
    // The cell under the cursor is empty now, and the readout says so.
    EXPECT_TRUE(pollUntil([&] { return grab() && readout(shot) == zero; }, 5000))
        << "screenshot in " << keepForLook(shot, "play-readout-after-click");

    {
        HeldKey space("space");
        EXPECT_TRUE(pollUntil([&] { return grab() && cellShows(shot, picture, kBlockCol, kBlockRow, kBlockCells); },
                              5000))
            << "screenshot in " << keepForLook(shot, "play-after-restart");
    }
    EXPECT_TRUE(pollUntil([&] { return grab() && readout(shot) == two; }, 5000))
        << "screenshot in " << keepForLook(shot, "play-readout-after-restart");

    EXPECT_TRUE(game.running());
    HeldKey escape("Escape");
    EXPECT_EQ(game.finish(10000), 0);
}

}  // namespace
}  // namespace progwin
