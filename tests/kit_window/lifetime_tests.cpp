// The window's life: closing from outside, losing and regaining focus, one
// copy per caption, no display, and calls outside a running kit.
#include "kit.h"
#include "support.h"

#include <sys/resource.h>

#include <chrono>

namespace kitwin {
namespace {

using Lifetime = KitWindow;
using Clock = std::chrono::steady_clock;

long millisecondsSince(Clock::time_point start) {
    return static_cast<long>(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count());
}

double cpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

TEST_F(Lifetime, ClosingTheWindowFromOutsideEndsTheMessagePump) {
    ASSERT_EQ(ProcessMessage(), 0);
    ASSERT_EQ(closeWindow(caption_), 0);
    EXPECT_TRUE(pumpUntil([] { return ProcessMessage() == -1; }));
    // From then on, every time.
    EXPECT_EQ(ProcessMessage(), -1);
    EXPECT_EQ(ProcessMessage(), -1);
    // A wait ends at once.
    const auto start = Clock::now();
    EXPECT_EQ(WaitWithMessages(3000), -1);
    EXPECT_LT(millisecondsSince(start), 1000);
    EXPECT_NE(log().find("window closed"), std::string::npos);
}

// A second window to take the focus away, as another program would.
class Decoy {
public:
    Decoy() : process_(decoyLaunch(), ".", "/dev/null") {
        pumpUntil([&] {
            id_ = findDecoy();
            return !id_.empty();
        });
    }
    const std::string& id() const { return id_; }

private:
    Process process_;
    std::string id_;
};

// xdotool arguments that give the window the focus and wait until it has it.
std::string focus(const std::string& windowId) { return "windowfocus --sync " + windowId; }

TEST_F(Lifetime, InactiveWindowHoldsTheMessagePumpUntilActiveAgain) {
    const WindowInfo window = findWindow(caption_);
    ASSERT_TRUE(window.found);
    Decoy decoy;
    ASSERT_FALSE(decoy.id().empty());
    ASSERT_EQ(xdotool(focus(decoy.id())), 0);

    // Background: keys typed meanwhile do not reach the game.
    ASSERT_EQ(WaitWithMessages(50), 0);
    ASSERT_EQ(xdotool("mousemove " + std::to_string(window.x + 50) + " " + std::to_string(window.y + 50) +
                      " keydown space"),
              0);
    ASSERT_EQ(WaitWithMessages(100), 0);
    EXPECT_EQ(TestKeyDown(kKeySpace), 0);
    ASSERT_EQ(xdotool("keyup space"), 0);

    // Give the focus back in half a second; the pump sleeps until then.
    ASSERT_EQ(run("(sleep 0.5; " + xdotoolCommand(focus(window.id)) + ") >/dev/null 2>&1 &"), 0);
    const double cpuBefore = cpuSeconds();
    const auto start = Clock::now();
    EXPECT_EQ(ProcessMessage(), 0);
    const long waited = millisecondsSince(start);
    const double cpuUsed = cpuSeconds() - cpuBefore;
    EXPECT_GE(waited, 400);
    EXPECT_LT(waited, 5000);
    EXPECT_LT(cpuUsed, 0.5 * static_cast<double>(waited) / 1000.0) << "the wait must sleep, not spin";
    // Active again: no more waiting.
    const auto again = Clock::now();
    EXPECT_EQ(ProcessMessage(), 0);
    EXPECT_LT(millisecondsSince(again), 200);
}

TEST_F(Lifetime, ClosingAnInactiveWindowEndsTheWait) {
    Decoy decoy;
    ASSERT_FALSE(decoy.id().empty());
    ASSERT_EQ(xdotool(focus(decoy.id())), 0);
    ASSERT_EQ(run("(sleep 0.3; " + closeWindowCommand(caption_) + ") >/dev/null 2>&1 &"), 0);
    const auto start = Clock::now();
    EXPECT_EQ(ProcessMessage(), -1);
    EXPECT_GE(millisecondsSince(start), 200);
}

TEST_F(Lifetime, SecondCopyWithTheSameCaptionIsRefusedAnotherCaptionStarts) {
    EXPECT_EQ(probe(caption_), 1);
    EXPECT_NE(log().find("already running"), std::string::npos) << log();
    // The refused copy adds to the running copy's log instead of wiping it.
    EXPECT_NE(log().find("StartKit: ready"), std::string::npos) << log();
    EXPECT_EQ(probe(caption_ + " other"), 0);
    // Still refused while this copy runs, and free once it has stopped.
    EXPECT_EQ(probe(caption_), 1);
    ASSERT_EQ(ShutdownKit(), 0);
    started_ = false;
    EXPECT_EQ(probe(caption_), 0);
}

TEST(LifetimeAlone, GuardVanishesWithAKilledCopyAndLongCaptionsWork) {
    WorkingFolder folder;
    for (const std::string& caption : {uniqueCaption("killed"), uniqueCaption(std::string(300, 'k'))}) {
        Launch hold;
        hold.argv = {KIT_PROBE, caption, "hold"};
        Process holder(hold, ".", "started.txt", "/dev/null");
        ASSERT_GT(holder.pid(), 0);
        ASSERT_TRUE(pumpUntil([] { return readFile("started.txt") == "0\n"; }, 10000)) << readFile("Log.txt");
        EXPECT_EQ(probe(caption), 1);
        holder.kill();
        EXPECT_TRUE(pumpUntil([&] { return probe(caption) == 0; }, 5000)) << "guard outlived its process";
    }
    // Long captions that differ only near the end are still told apart.
    const std::string longA = uniqueCaption(std::string(300, 'x') + "A");
    const std::string longB = uniqueCaption(std::string(300, 'x') + "B");
    ChangeWindowMode(1);
    SetWindowCaption(longA.c_str());
    ASSERT_EQ(StartKit(), 0);
    EXPECT_EQ(probe(longA), 1);
    EXPECT_EQ(probe(longB), 0);
    EXPECT_EQ(ShutdownKit(), 0);
}

TEST(LifetimeAlone, NoDisplayRefusesToStart) {
    WorkingFolder folder;
    EXPECT_EQ(probe(uniqueCaption("headless"), "env -u DISPLAY -u WAYLAND_DISPLAY"), 1);
    EXPECT_NE(readFile("Log.txt").find("no display"), std::string::npos) << readFile("Log.txt");
    // A test may ask for SDL's invisible window on purpose.
    EXPECT_EQ(probe(uniqueCaption("headless"),
                    "env -u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER=offscreen KIT_ALLOW_HEADLESS_VIDEO=1"),
              0)
        << readFile("Log.txt");
}

TEST(LifetimeAlone, EveryOperationBeforeStartAndAfterShutdownDoesNothing) {
    WorkingFolder folder;
    writeFile("a.bmp", makeBmp(20, 20, [](int, int) { return Rgb{255, 255, 255}; }));
    writeFile("a.wav", makeWav(50));
    const auto expectIdle = [](const char* when) {
        int handles[2] = {7, 7};
        int x = 7;
        int y = 7;
        EXPECT_EQ(ProcessMessage(), -1) << when;
        EXPECT_EQ(ShutdownKit(), -1) << when;
        EXPECT_EQ(SelectDrawTarget(kBackBuffer), -1) << when;
        EXPECT_EQ(EraseDrawTarget(), -1) << when;
        EXPECT_EQ(OpenGraphFile("a.bmp", 0), -1) << when;
        EXPECT_EQ(SliceGraphFile("a.bmp", 2, 1, 1, 20, 20, handles, 0), -1) << when;
        EXPECT_EQ(BlitGraph(0, 0, 0x100000, 1), -1) << when;
        EXPECT_EQ(PresentFrame(), -1) << when;
        EXPECT_EQ(PackColor(1, 2, 3), -1) << when;
        EXPECT_EQ(ResizeDefaultFont(15), -1) << when;
        EXPECT_EQ(SelectDefaultFontFace("serif", -1), -1) << when;
        EXPECT_EQ(PrintFormattedText(0, 0, 0, "%d", 1), -1) << when;
        EXPECT_EQ(PrintText(0, 0, "a", 0, 0), -1) << when;
        EXPECT_EQ(ReadMouseButtons(), -1) << when;
        EXPECT_EQ(ReadMousePosition(&x, &y), -1) << when;
        EXPECT_EQ(SetCursorVisible(1), -1) << when;
        EXPECT_EQ(TestKeyDown(kKeySpace), -1) << when;
        EXPECT_EQ(OpenSoundFile("a.wav", 1, -1), -1) << when;
        EXPECT_EQ(StartSound(0x200000, 1, 1), -1) << when;
        EXPECT_EQ(StartMusicFile("a.mid", 1), -1) << when;
        EXPECT_EQ(HaltMusic(), -1) << when;
        EXPECT_EQ(ReadMillisecondClock(0), -1) << when;
        EXPECT_EQ(WaitWithMessages(1), -1) << when;
    };
    expectIdle("before StartKit");
    EXPECT_NE(run("test -e Log.txt"), 0) << "nothing is logged before the kit starts";

    ChangeWindowMode(1);
    SetWindowCaption(uniqueCaption("idle").c_str());
    ASSERT_EQ(StartKit(), 0);
    EXPECT_EQ(StartKit(), -1) << "a running kit does not start twice";
    EXPECT_EQ(SetWindowCaption("late"), -1) << "the caption is set before the start";
    ASSERT_EQ(ShutdownKit(), 0);
    expectIdle("after ShutdownKit");
}

TEST_F(Lifetime, ClockCountsMillisecondsAndWaitsLastAtLeastTheirTime) {
    const auto first = static_cast<unsigned>(ReadMillisecondClock(0));
    const auto start = Clock::now();
    EXPECT_EQ(WaitWithMessages(30), 0);
    EXPECT_GE(millisecondsSince(start), 30);
    Sleep(20);
    const auto second = static_cast<unsigned>(ReadMillisecondClock(0));
    // Unsigned difference, as the game takes it, so the wrap does no harm.
    EXPECT_GE(second - first, 50u);
    EXPECT_LT(second - first, 2000u);
}

}  // namespace
}  // namespace kitwin
