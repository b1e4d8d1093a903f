// The release level left alone: the hero's and the walker's paths, frame by
// frame, against the recorded expectation in tests/expected/.
#include <gtest/gtest.h>

#include <cstdio>

#include "expected_file.h"
#include "game.h"
#include "game_run.h"

namespace {

// Labels for the four kinds the idle run can show; every other kind code prints as "?".
const char* kindName(int32_t kind) {
    switch (kind) {
        case KindHero: return "hero";
        case KindHeroHit: return "knocked-out";
        case KindHeroHome: return "home";
        case KindWalker: return "walker";
        default: return "?";
    }
}

std::string slotLine(int s) {
    char text[160];
    // Fixed field widths keep the columns aligned from frame to frame, so a difference from the
    // expected file shows up as one changed field. snprintf cuts off anything past 159 characters.
    std::snprintf(text, sizeof text, "%-11s x %4d y %4d %-5s fall %d ramp %2d/%2d", kindName(objKind[s]),
                  objX[s], objY[s], objDir[s] ? "left" : "right", objFall[s], objSlashState[s],
                  objBackslashState[s]);
    return text;
}

TEST(IdlePlay, ReleaseLevelPlaysOutAsRecorded) {
    std::vector<std::string> lines = {
        "# The release level with no input: per frame, the hero (slot 0) and the walker (slot 1)",
        "# after the frame, and the number of blocked ramps on the board.",
        "# ramp a/b = the states of a move over a ramp rising right / rising left."};
    GameRun game;
    game.afterFrame = [&](int frame) {
        int blocked = 0;
        // Counts both blocked-ramp codes across the whole board after every frame, so the number
        // of blocked ramps is checked against the recording as well as the two slots.
        for (int32_t code : board) blocked += code == TileRampUpLeftBlocked || code == TileRampUpRightBlocked;
        char head[32];
        std::snprintf(head, sizeof head, "%5d | ", frame);
        lines.push_back(head + slotLine(0) + " | " + slotLine(1) + " | blocked " + std::to_string(blocked));
        scripted::clearRecords();
    };
    // The 3000-frame run must return 0 before its lines are compared, and the expected file's name
    // carries the same frame count.
    ASSERT_EQ(game.runIdle(3000), 0);
    expectLinesMatchFile(lines, std::string(EXPECTED_DIR) + "/release_idle_3000.txt");
}

}  // namespace
