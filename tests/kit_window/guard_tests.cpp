// One copy per caption on a desktop, and the log it writes: the lock that
// guards the copy, the folder that holds it, the name it takes for each
// desktop, and "Log.txt" whatever the folder holds under that name.
#include "kit.h"
#include "sdl_state.h"
#include "support.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <set>
#include <vector>

namespace kitwin {
namespace {

namespace fs = std::filesystem;

std::string display() {
    const char* name = std::getenv("DISPLAY");
    return name != nullptr ? name : "";
}

// A folder fit for the lock, as a session's runtime folder is.
std::string privateFolder(const std::string& path) {
    fs::create_directory(path);
    chmod(path.c_str(), 0700);
    return path;
}

// Holds the lock on `path` from a process of its own, as a running copy
// would, until killed (at the latest when the holder is destroyed).
class LockHolder {
public:
    explicit LockHolder(const std::string& path) {
        int ready[2];
        if (pipe(ready) != 0) return;
        pid_ = fork();
        if (pid_ == 0) {
            const int fd = open(path.c_str(), O_RDWR | O_CREAT, 0600);
            const char held = fd >= 0 && flock(fd, LOCK_EX) == 0 ? 'y' : 'n';
            if (write(ready[1], &held, 1) != 1) _exit(1);
            for (;;) pause();
        }
        close(ready[1]);
        char held = 'n';
        if (pid_ > 0 && read(ready[0], &held, 1) == 1) held_ = held == 'y';
        close(ready[0]);
    }
    ~LockHolder() { kill(); }
    LockHolder(const LockHolder&) = delete;
    LockHolder& operator=(const LockHolder&) = delete;
    bool held() const { return held_; }
    void kill() {
        if (pid_ <= 0) return;
        ::kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
        pid_ = -1;
    }

private:
    pid_t pid_ = -1;
    bool held_ = false;
};

TEST(Guard, EverySpellingOfADesktopIsOneNameAndEveryNameOnePathComponent) {
    const std::string caption = "Quillobe";
    const std::string local = kit::guardFileName(":0", caption);
    for (const char* same : {":0.0", "unix:0", "unix:0.1", "unix/:0", ":00"}) {
        EXPECT_EQ(kit::guardFileName(same, caption), local) << same;
    }
    EXPECT_EQ(kit::guardFileName("Far.Example:3.0", caption), kit::guardFileName("far.example:3", caption));
    EXPECT_EQ(kit::guardFileName("tcp/far.example:3", caption), kit::guardFileName("far.example:3", caption));

    // Other desktops, other captions and odd captions: each a name of its own,
    // and each one safe path component.
    const std::string odd[] = {
        "../..", "a/b", "", ".", "..", "line\nbreak", std::string("nul\0byte", 8), "ＭＳ 明朝",
        std::string(300, 'x') + "A", std::string(300, 'x') + "B", "@", "#0123456789abcdef"};
    std::set<std::string> names = {local};
    const auto add = [&](const std::string& name, const std::string& what) {
        EXPECT_TRUE(names.insert(name).second) << what << " shares the name " << name;
        EXPECT_EQ(name.find('/'), std::string::npos) << what;
        EXPECT_EQ(name.find('\0'), std::string::npos) << what;
        EXPECT_TRUE(name != "." && name != ".." && !name.empty()) << what;
        EXPECT_LE(name.size(), 255u) << what;
    };
    for (const char* other : {":1", "localhost:0", "far.example:0", "far.example:1", "::1:0", "/tmp/.X11-unix/X0"}) {
        add(kit::guardFileName(other, caption), other);
    }
    add(kit::guardFileName(":0", "test"), "another caption");
    for (const std::string& text : odd) add(kit::guardFileName(":0", text), "caption \"" + text + "\"");
}

// The lock's folder must be the user's alone: a folder where another user
// could make or replace the lock file would let that user stop the game.
TEST(Guard, OnlyAFolderOfTheUsersAloneHoldsTheLock) {
    WorkingFolder folder;
    const std::string own = privateFolder(folder.path() + "/own");
    struct Case {
        const char* name;
        mode_t mode;          // of the folder made for the case, or 0 for none made
        const char* refused;  // what the reason says
    };
    const Case cases[] = {
        {"open to the group", 0750, "mode 0750"},
        {"open to others", 0705, "mode 0705"},
        {"passable by others", 0701, "mode 0701"},
        {"missing", 0, "No such file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = folder.path() + "/" + c.name;
        if (c.mode != 0) {
            fs::create_directory(path);
            chmod(path.c_str(), c.mode);
        }
        std::string why;
        EXPECT_FALSE(kit::openPrivateFolder(path, why));
        EXPECT_NE(why.find(c.refused), std::string::npos) << why;
    }
    std::string why;
    EXPECT_TRUE(kit::openPrivateFolder(own, why)) << why;
    EXPECT_TRUE(kit::openPrivateFolder(own + "/", why)) << why;
    fs::create_directory_symlink(own, folder.path() + "/link");
    for (const std::string& link : {folder.path() + "/link", folder.path() + "/link/"}) {
        EXPECT_FALSE(kit::openPrivateFolder(link, why)) << link;
        EXPECT_NE(why.find("is a link"), std::string::npos) << why;
    }
    writeFile(folder.path() + "/file", "");
    EXPECT_FALSE(kit::openPrivateFolder(folder.path() + "/file", why));
    EXPECT_NE(why.find("not a folder"), std::string::npos) << why;
    // Another user's folder: only root can make one to try.
    if (geteuid() == 0) {
        const std::string theirs = privateFolder(folder.path() + "/theirs");
        ASSERT_EQ(chown(theirs.c_str(), 65534, 65534), 0);
        EXPECT_FALSE(kit::openPrivateFolder(theirs, why));
        EXPECT_NE(why.find("belongs to user 65534"), std::string::npos) << why;
    }

    // The runtime folder where it is fit, else the kit's own, which is made
    // when missing and held to the same checks.
    const std::string fallback = folder.path() + "/fallback";
    const std::string open = folder.path() + "/open to others";
    std::string path;
    EXPECT_TRUE(kit::openGuardFolder(own.c_str(), fallback, path, why)) << why;
    EXPECT_EQ(path, own);
    EXPECT_FALSE(fs::exists(fallback));
    for (const char* runtime : {static_cast<const char*>(nullptr), "", "relative", open.c_str()}) {
        SCOPED_TRACE(runtime != nullptr ? runtime : "no runtime folder");
        EXPECT_TRUE(kit::openGuardFolder(runtime, fallback, path, why)) << why;
        EXPECT_EQ(path, fallback);
        struct stat made {};
        ASSERT_EQ(lstat(fallback.c_str(), &made), 0);
        EXPECT_EQ(made.st_mode & 07777, 0700u);
    }
    // A fallback that is not fit is refused, with the reason, rather than used.
    for (const std::string& unfit : {open, folder.path() + "/link", folder.path() + "/file"}) {
        EXPECT_FALSE(kit::openGuardFolder(nullptr, unfit, path, why)) << unfit;
        EXPECT_NE(why.find("no folder of this user's alone"), std::string::npos) << why;
        EXPECT_NE(why.find(unfit), std::string::npos) << why;
    }
}

// Copies started all at once: exactly one runs.
TEST(Guard, OfCopiesStartedAtOnceExactlyOneRuns) {
    WorkingFolder folder;
    const std::string caption = uniqueCaption("race");
    constexpr int kCopies = 6;
    std::vector<std::unique_ptr<Process>> copies;
    for (int i = 0; i < kCopies; ++i) {
        Launch hold;
        hold.argv = {KIT_PROBE, caption, "hold"};
        copies.push_back(std::make_unique<Process>(hold, ".", "started-" + std::to_string(i) + ".txt", "/dev/null"));
    }
    int running = 0;
    int refused = 0;
    ASSERT_TRUE(pumpUntil(
        [&] {
            running = refused = 0;
            for (int i = 0; i < kCopies; ++i) {
                const std::string said = readFile("started-" + std::to_string(i) + ".txt");
                running += said == "0\n";
                refused += said == "-1\n";
            }
            return running + refused == kCopies;
        },
        20000));
    EXPECT_EQ(running, 1);
}

// Whoever holds the lock file, the start is refused while it is held, and
// free the moment the holder is killed; the display may be spelled any
// way.  A copy that ran and stopped leaves no lock file behind.
TEST(Guard, ALockHeldByAnotherProcessRefusesTheStartUntilItIsKilled) {
    WorkingFolder folder;
    const std::string runtime = privateFolder(folder.path() + "/runtime");
    const std::string caption = uniqueCaption("held");
    const std::string lockFile = runtime + "/" + kit::guardFileName(display() + ".0", caption);
    // The test's display, spelled as the local server's socket.
    ASSERT_EQ(display().rfind(':', 0), 0u) << "a local display";
    const std::string environment = "XDG_RUNTIME_DIR=" + quote(runtime) + " DISPLAY=unix" + display();

    LockHolder holder(lockFile);
    ASSERT_TRUE(holder.held());
    EXPECT_EQ(probe(caption, environment), 1);
    EXPECT_NE(readFile("Log.txt").find("\"" + caption + "\" is already running"), std::string::npos)
        << readFile("Log.txt");
    holder.kill();
    EXPECT_EQ(probe(caption, environment), 0) << readFile("Log.txt");
    EXPECT_NE(readFile("Log.txt").find("holding " + lockFile), std::string::npos) << readFile("Log.txt");
    EXPECT_FALSE(fs::exists(lockFile));
}

// A runtime folder that others may use is passed over for the kit's own.
TEST(Guard, ARuntimeFolderOpenToOthersIsNotUsed) {
    WorkingFolder folder;
    const std::string runtime = folder.path() + "/runtime";
    fs::create_directory(runtime);
    chmod(runtime.c_str(), 0755);
    EXPECT_EQ(probe(uniqueCaption("open runtime"), "XDG_RUNTIME_DIR=" + quote(runtime)), 0);
    EXPECT_NE(readFile("Log.txt").find("holding /tmp/quillobe-" + std::to_string(geteuid()) + "/"),
              std::string::npos)
        << readFile("Log.txt");
    EXPECT_TRUE(fs::is_empty(runtime));
}

// "Log.txt" as another file: linked to one (hard or symbolic), a link to
// where nothing is yet, a pipe, another user's file.  A start, and a refused
// second copy, make the log anew under the name and leave the other file as
// it was.
TEST(Guard, TheLogNeverWritesIntoAnotherFile) {
    struct Case {
        const char* name;
        void (*make)();
        bool refusedToo;  // tried with a refused copy as well (it appends where a start empties)
        bool rootOnly;    // only root can make it
    };
    const Case cases[] = {
        {"a hard link", [] { ASSERT_EQ(link("other.txt", "Log.txt"), 0); }, true, false},
        {"a symbolic link", [] { ASSERT_EQ(symlink("other.txt", "Log.txt"), 0); }, true, false},
        {"a link to no file yet", [] { ASSERT_EQ(symlink("new.txt", "Log.txt"), 0); }, false, false},
        {"a pipe", [] { ASSERT_EQ(mkfifo("Log.txt", 0666), 0); }, false, false},
        {"another user's file",
         [] {
             writeFile("Log.txt", "theirs");
             ASSERT_EQ(chown("Log.txt", 65534, 65534), 0);
         },
         false, true},
    };
    const std::string precious = "the user's own words\n";
    for (const bool refused : {false, true}) {
        for (const Case& c : cases) {
            if ((refused && !c.refusedToo) || (c.rootOnly && geteuid() != 0)) continue;
            SCOPED_TRACE(std::string(c.name) + (refused ? ", a refused copy" : ", a start"));
            WorkingFolder folder;
            const std::string runtime = privateFolder(folder.path() + "/runtime");
            const std::string caption = uniqueCaption("log");
            std::optional<LockHolder> holder;
            if (refused) holder.emplace(runtime + "/" + kit::guardFileName(display(), caption));
            writeFile("other.txt", precious);
            c.make();
            EXPECT_EQ(probe(caption, "XDG_RUNTIME_DIR=" + quote(runtime)), refused ? 1 : 0);
            EXPECT_EQ(readFile("other.txt"), precious);
            EXPECT_FALSE(fs::exists("new.txt"));
            struct stat log {};
            ASSERT_EQ(lstat("Log.txt", &log), 0);
            ASSERT_TRUE(S_ISREG(log.st_mode)) << "reading anything else could wait for ever";
            EXPECT_EQ(log.st_nlink, 1u);
            EXPECT_EQ(log.st_uid, geteuid());
            EXPECT_NE(readFile("Log.txt").find(refused ? "already running" : "StartKit: ready"), std::string::npos)
                << readFile("Log.txt");
        }
    }
}

}  // namespace
}  // namespace kitwin
