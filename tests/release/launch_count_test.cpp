// The launch counter file across real program starts: the real entry function
// against the scripted kit, in a fresh working folder each time.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <linux/capability.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <thread>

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

// How many files a folder holds: a counter that tidies up leaves one.
int entriesIn(const fs::path& folder) {
    return static_cast<int>(std::distance(fs::directory_iterator(folder), fs::directory_iterator{}));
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
    // The new count was written beside it and could not take the name: that
    // file is gone again.
    EXPECT_EQ(entriesIn(run.folder), 1);
}

// Files beside the counter under the names a new count might be written
// to: left by an earlier run (in a pid namespace the game has the same pid
// at every start) or put there on purpose, as a plain file or as a link to
// another file.  The count still rises, with the counter itself a link, and
// nothing is written through them.
TEST(LaunchCounter, FilesLeftBesideTheCounterNeverStopTheCount) {
    const std::string leftover = "HiScore.txt." + std::to_string(getpid()) + ".new";
    for (const bool leftoverIsALink : {false, true}) {
        SCOPED_TRACE(leftoverIsALink ? "a leftover that links elsewhere" : "a plain leftover");
        GameRun run;
        run.files = {{"elsewhere", bytes({0x29, 0, 0, 0})}, {"victim", "keep"}};
        run.prepare = [&](const fs::path& folder) {
            fs::create_symlink("elsewhere", folder / "HiScore.txt");
            if (leftoverIsALink) {
                fs::create_symlink("victim", folder / leftover);
            } else {
                std::ofstream(folder / leftover) << "old";
            }
        };
        run.input.resize(1);
        EXPECT_EQ(run.run(), 0);
        EXPECT_EQ(launchCount, 42);
        EXPECT_EQ(fileBytes(run.folder / "HiScore.txt"), bytes({0x2A, 0, 0, 0}));
        EXPECT_EQ(fileBytes(run.folder / "elsewhere"), bytes({0x29, 0, 0, 0}));
        EXPECT_EQ(fileBytes(run.folder / "victim"), "keep");
    }
}

// What the folder may hold under the counter's name instead of a plain
// file.  A pipe or a device reads as no file, without waiting for a writer;
// the new count then takes the name as a plain file.  A link is read
// through but never written through: the file it points at stays as it was.
TEST(LaunchCounter, NamesThatAreNotPlainFilesNeitherBlockNorLeadElsewhere) {
    {
        SCOPED_TRACE("a pipe");
        GameRun run;
        run.prepare = [](const fs::path& folder) { ASSERT_EQ(mkfifo((folder / "HiScore.txt").c_str(), 0666), 0); };
        run.input.resize(1);
        EXPECT_EQ(run.run(), 0);
        EXPECT_EQ(launchCount, 1);
        EXPECT_EQ(fileBytes(run.folder / "HiScore.txt"), bytes({1, 0, 0, 0}));
    }
    {
        SCOPED_TRACE("a link to another file");
        GameRun run;
        run.files = {{"elsewhere", bytes({0x29, 0, 0, 0})}};
        run.prepare = [](const fs::path& folder) { fs::create_symlink("elsewhere", folder / "HiScore.txt"); };
        run.input.resize(1);
        EXPECT_EQ(run.run(), 0);
        EXPECT_EQ(launchCount, 42);
        EXPECT_EQ(fileBytes(run.folder / "elsewhere"), bytes({0x29, 0, 0, 0}));
        EXPECT_FALSE(fs::is_symlink(run.folder / "HiScore.txt"));
        EXPECT_EQ(fileBytes(run.folder / "HiScore.txt"), bytes({0x2A, 0, 0, 0}));
    }
    {
        SCOPED_TRACE("a device");
        GameRun run;
        run.prepare = [](const fs::path& folder) { fs::create_symlink("/dev/zero", folder / "HiScore.txt"); };
        run.input.resize(1);
        EXPECT_EQ(run.run(), 0);
        EXPECT_EQ(launchCount, 1);
        EXPECT_EQ(fileBytes(run.folder / "HiScore.txt"), bytes({1, 0, 0, 0}));
    }
}

// Both programs may start in one folder at the same moment: a reader must
// find the old four bytes or the new ones, never an emptied file, or a
// start would count from 0 again.  Nothing is left beside the counter.
TEST(LaunchCounter, AReaderAlwaysSeesAWholeCount) {
    GameRun run;
    run.files = {{"HiScore.txt", bytes({0x29, 0, 0, 0})}};
    run.input.resize(1);
    ASSERT_EQ(run.run(), 0);
    const fs::path counter = run.folder / "HiScore.txt";
    std::atomic<bool> done{false};
    std::atomic<int> reads{0};
    std::atomic<int> torn{0};
    std::thread reader([&] {
        while (!done) {
            const std::optional<std::string> seen = fileBytes(counter);
            if (!seen || seen->size() != 4) ++torn;
            ++reads;
        }
    });
    // The saves go where the program's go: its working folder.
    const fs::path previous = fs::current_path();
    fs::current_path(run.folder);
    for (int i = 0; i < 2000; ++i) saveLaunchCount();
    fs::current_path(previous);
    done = true;
    reader.join();
    EXPECT_GT(reads, 0);
    EXPECT_EQ(torn, 0) << "of " << reads << " reads";
    EXPECT_EQ(entriesIn(run.folder), 1 + static_cast<int>(fs::exists(run.folder / "Log.txt")));
}

// While it lives, the calling thread holds no capability in effect, so that
// file modes bind it whoever it runs as: root, whom they do not bind
// otherwise, as well as an ordinary user, for whom nothing changes.  The
// capabilities stay permitted and come back into effect afterwards.
class BoundByFileModes {
public:
    BoundByFileModes() {
        if (syscall(SYS_capget, &header_, saved_) != 0) return;
        __user_cap_data_struct none[2] = {saved_[0], saved_[1]};
        none[0].effective = none[1].effective = 0;
        bound_ = syscall(SYS_capset, &header_, none) == 0;
    }
    ~BoundByFileModes() {
        if (bound_) syscall(SYS_capset, &header_, saved_);
    }
    BoundByFileModes(const BoundByFileModes&) = delete;
    BoundByFileModes& operator=(const BoundByFileModes&) = delete;

private:
    __user_cap_header_struct header_{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct saved_[2]{};
    bool bound_ = false;
};

// Whether a new file can be made in the folder: it is removed again.
bool takesNewFiles(const fs::path& folder) {
    const fs::path probe = folder / "probe";
    const int fd = open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
    if (fd < 0) return false;
    close(fd);
    unlink(probe.c_str());
    return true;
}

// Where the folder takes no new file but the counter is writable, the count
// is written in place.
TEST(LaunchCounter, AFolderClosedForWritingStillCountsInPlace) {
    GameRun run;
    run.files = {{"HiScore.txt", bytes({0x29, 0, 0, 0})}};
    std::optional<BoundByFileModes> bound;
    bool closed = false;
    run.prepare = [&](const fs::path& folder) {
        fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec);
        bound.emplace();
        closed = !takesNewFiles(folder);
    };
    run.input.resize(1);
    EXPECT_EQ(run.run(), 0);
    bound.reset();
    fs::permissions(run.folder, fs::perms::owner_all);
    if (!closed) GTEST_SKIP() << "the folder took a new file despite its mode 0500: this account writes past file modes here";
    EXPECT_EQ(fileBytes(run.folder / "HiScore.txt"), bytes({0x2A, 0, 0, 0}));
}

}  // namespace
