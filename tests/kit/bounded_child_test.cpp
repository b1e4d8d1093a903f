// Work done in a bounded child: an answer comes back whole, and work that
// never ends, eats memory, crashes, says too much or waits for nothing is
// ended and reported as such, leaving no child behind.
#include "bounded_child.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <string>
#include <vector>

namespace {

using kit::ChildAnswer;
using kit::ChildEnd;
using kit::ChildLimits;
using kit::ChildResult;

using Clock = std::chrono::steady_clock;

ChildLimits limits(std::size_t maxAnswerBytes = 1 << 20) { return {1, 256u << 20, 10000, maxAnswerBytes}; }

bool always() { return true; }

// Whether this process has a child left, running or unreaped.
bool anyChildLeft() { return !(waitpid(-1, nullptr, WNOHANG) < 0 && errno == ECHILD); }

[[noreturn]] void spinForever() {
    volatile unsigned spin = 0;
    for (;;) spin = spin + 1;
}

std::string text(const std::vector<std::uint8_t>& bytes) { return {bytes.begin(), bytes.end()}; }

// A sanitizer ends a process whose allocation fails, rather than let it
// throw: that ends as a crash.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif

TEST(BoundedChild, AnAnswerComesBackWholeUpToItsLimit) {
    std::string big(3 << 20, '\0');
    for (std::size_t i = 0; i < big.size(); ++i) big[i] = static_cast<char>(i * 7919 % 251);
    for (const std::string& sent : {std::string(), std::string("four"), big}) {
        const ChildResult result = kit::runInChild(
            [&](const ChildAnswer& answer) {
                answer.send(sent.data(), sent.size());
                return std::string();
            },
            limits(sent.size()), always);
        EXPECT_EQ(result.end, ChildEnd::Answered) << result.why;
        EXPECT_TRUE(text(result.answer) == sent) << result.answer.size() << " bytes of " << sent.size();
        EXPECT_FALSE(anyChildLeft());
    }
}

TEST(BoundedChild, AFailedWorkSaysWhy) {
    const ChildResult result =
        kit::runInChild([](const ChildAnswer&) { return std::string("not a picture"); }, limits(0), always);
    EXPECT_EQ(result.end, ChildEnd::Failed);
    EXPECT_EQ(result.why, "not a picture");
    EXPECT_TRUE(result.answer.empty());
}

struct Hostile {
    const char* name;
    std::string (*work)(const ChildAnswer&);
    ChildEnd expected;
    const char* why;
};

std::ostream& operator<<(std::ostream& out, const Hostile& hostile) { return out << hostile.name; }

const Hostile kHostile[] = {
    {"LoopsForever",
     [](const ChildAnswer&) -> std::string { spinForever(); },
     ChildEnd::OverCpu, "took more than 1 s of CPU"},
    {"AllocatesAGigabyte",
     [](const ChildAnswer&) {
         std::vector<char> gigabyte(1u << 30, 'x');
         return std::string(1, gigabyte[12345]);
     },
     kSanitized ? ChildEnd::Crashed : ChildEnd::OverMemory, kSanitized ? "" : "needed more than 256 MiB"},
    {"Crashes",
     [](const ChildAnswer&) {
         raise(SIGSEGV);
         return std::string();
     },
     ChildEnd::Crashed, "crashed"},
    {"WritesWithoutEnd",
     [](const ChildAnswer& answer) {
         const std::vector<char> block(64 << 10, 'w');
         for (;;) answer.send(block.data(), block.size());
         return std::string();
     },
     ChildEnd::TooMuchAnswer, "gave more than 100000 bytes"},
    {"SaysOneByteTooMany",
     [](const ChildAnswer& answer) {
         const std::vector<char> block(100001, 'w');
         answer.send(block.data(), block.size());
         return std::string();
     },
     ChildEnd::TooMuchAnswer, "gave more than 100000 bytes"},
    {"ExitsByItself",
     [](const ChildAnswer&) -> std::string { _exit(9); },
     ChildEnd::Crashed, "exit code 9"},
};

class BoundedChildHostile : public ::testing::TestWithParam<Hostile> {};

TEST_P(BoundedChildHostile, IsEndedAndSaysWhy) {
    const Hostile& hostile = GetParam();
    const auto start = Clock::now();
    const ChildResult result = kit::runInChild(hostile.work, limits(100000), always);
    EXPECT_EQ(result.end, hostile.expected) << result.why;
    EXPECT_NE(result.why.find(hostile.why), std::string::npos) << result.why;
    EXPECT_TRUE(result.answer.empty());
    EXPECT_LT(Clock::now() - start, std::chrono::seconds(30)) << "does not hang";
    EXPECT_FALSE(anyChildLeft());
}

INSTANTIATE_TEST_SUITE_P(BoundedChild, BoundedChildHostile, ::testing::ValuesIn(kHostile),
                         [](const ::testing::TestParamInfo<Hostile>& test) { return test.param.name; });

// A child stuck without using CPU (on a lock another thread held when it
// was made) ends at the wall-clock limit.
TEST(BoundedChild, AChildThatWaitsForNothingEndsAtTheWallClockLimit) {
    ChildLimits chosen = limits();
    chosen.wallMilliseconds = 300;
    const auto start = Clock::now();
    const ChildResult result = kit::runInChild(
        [](const ChildAnswer&) -> std::string {
            for (;;) pause();
        },
        chosen, always);
    EXPECT_EQ(result.end, ChildEnd::TimedOut);
    EXPECT_NE(result.why.find("took longer than 300 ms"), std::string::npos) << result.why;
    EXPECT_GE(Clock::now() - start, std::chrono::milliseconds(300));
    EXPECT_FALSE(anyChildLeft());
}

// The parent keeps looking at the world while it waits (a closed window),
// and stops at once when told.
TEST(BoundedChild, WaitingStopsWhenTheParentSaysSo) {
    ChildLimits chosen = limits();
    chosen.cpuSeconds = 60;
    std::vector<Clock::time_point> asked;
    const auto start = Clock::now();
    const ChildResult result = kit::runInChild(
        [](const ChildAnswer&) -> std::string { spinForever(); },
        chosen,
        [&] {
            asked.push_back(Clock::now());
            return Clock::now() - start < std::chrono::milliseconds(300);
        });
    EXPECT_EQ(result.end, ChildEnd::Stopped);
    EXPECT_LT(Clock::now() - start, std::chrono::seconds(5)) << "does not hang";
    ASSERT_GE(asked.size(), 2u);
    // Asked about every 50 ms, not after each of many small reads.
    EXPECT_LT(asked.size(), 20u);
    EXPECT_FALSE(anyChildLeft());
}

// The work holds none of the parent's files: it cannot write into the
// parent's connections, whatever it does.
TEST(BoundedChild, TheChildHoldsNoneOfTheParentsFiles) {
    // Far from the low numbers the pipe gets.
    const int opened = open("/dev/null", O_WRONLY | O_CLOEXEC);
    ASSERT_GE(opened, 0);
    const int parentFile = fcntl(opened, F_DUPFD_CLOEXEC, 100);
    close(opened);
    ASSERT_GE(parentFile, 100);
    const ChildResult result = kit::runInChild(
        [&](const ChildAnswer& answer) {
            const char held = fcntl(parentFile, F_GETFD) != -1 ? 'y' : 'n';
            answer.send(&held, 1);
            return std::string();
        },
        limits(), always);
    close(parentFile);
    EXPECT_EQ(result.end, ChildEnd::Answered) << result.why;
    EXPECT_EQ(text(result.answer), "n");
}

}  // namespace
