// The launch counter file across real program starts: the real entry function
// against the scripted kit, in a fresh working folder each time.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>

#include "game.h"
#include "game_run.h"
#include "kit.h"

namespace {

namespace fs = std::filesystem;

std::string bytes(std::initializer_list<unsigned char> list) {
    return std::string(list.begin(), list.end());
}

std::optional<std::string> fileBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(LaunchCounter, OneStartRaisesTheStoredCountByOne) {
    struct Case {
        const char* name;
        std::optional<std::string> before;  // nullopt: no file
        bool kitFails;
        std::optional<std::string> after;  // nullopt: still no file
        int32_t count;                     // launchCount after the start-up
    };
    const Case cases[] = {
        {"missing", std::nullopt, false, bytes({1, 0, 0, 0}), 1},
        {"41", bytes({0x29, 0, 0, 0}), false, bytes({0x2A, 0, 0, 0}), 42},
        {"empty", bytes({}), false, bytes({1, 0, 0, 0}), 1},
        {"2 bytes", bytes({0x05, 0x01}), false, bytes({0x06, 0x01, 0, 0}), 262},
        {"6 bytes", bytes({0x29, 0, 0, 0, 0x7F, 0x7F}), false, bytes({0x2A, 0, 0, 0}), 42},
        // Least significant byte first, whatever the host.
        {"byte order", bytes({0x01, 0x02, 0x03, 0x04}), false, bytes({0x02, 0x02, 0x03, 0x04}),
         0x04030202},
        {"carry", bytes({0xFF, 0xFF, 0, 0}), false, bytes({0, 0, 0x01, 0}), 65536},
        {"int32 max wraps", bytes({0xFF, 0xFF, 0xFF, 0x7F}), false, bytes({0, 0, 0, 0x80}),
         INT32_MIN},
        {"-1", bytes({0xFF, 0xFF, 0xFF, 0xFF}), false, bytes({0, 0, 0, 0}), 0},
        // The kit does not start: the file is neither read nor written.
        {"kit fails", bytes({0x29, 0, 0, 0}), true, bytes({0x29, 0, 0, 0}), 0},
        {"kit fails, no file", std::nullopt, true, std::nullopt, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameRun run;
        if (c.before) run.files = {{"HiScore.txt", *c.before}};
        if (c.kitFails) run.kit = [] { scripted::failStart(); };
        run.input.resize(1);
        EXPECT_EQ(run.run(), c.kitFails ? -1 : 0);
        EXPECT_EQ(fileBytes(run.folder / "HiScore.txt"), c.after);
        EXPECT_EQ(launchCount, c.count);
    }
}

// A counter that cannot be written: tests run as root, whom file modes do not
// stop, so "HiScore.txt" is made a directory, which no one can open for
// writing.
TEST(LaunchCounter, UnwritableCounterIsSkippedSilently) {
    GameRun run;
    run.prepare = [](const fs::path& folder) { fs::create_directory(folder / "HiScore.txt"); };
    run.input.resize(3);
    EXPECT_EQ(run.run(), 0);
    EXPECT_EQ(scripted::callsOf("PresentFrame").size(), 3u);  // the game ran all the same
    EXPECT_TRUE(fs::is_directory(run.folder / "HiScore.txt"));
    EXPECT_TRUE(fs::is_empty(run.folder / "HiScore.txt"));
}

}  // namespace
