// Work that may never end, or may take all the memory there is, done where
// it can do no harm: in a forked child of this process (no other program is
// started) under hard limits of CPU time and address space.  The child
// sends its answer back through a pipe and leaves at once; the parent
// reads at most a set number of bytes, waits at most a set time, and kills
// and reaps the child on every way out.
//
// The child is a copy of a process that may run other threads: only the
// thread that forked goes on in it, and any lock another thread held at
// that moment stays held for good.  The work touches nothing but its own
// memory and the libraries it calls, and the wall-clock limit ends a child
// stuck on such a lock, which uses no CPU.
//
// Nothing here touches SDL, so it is tested on plain functions.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace kit {

// Every limit is the caller's to choose.
struct ChildLimits {
    int cpuSeconds = 0;             // then SIGXCPU, and SIGKILL a second later
    std::size_t memoryBytes = 0;    // on top of the address space the child starts with
    int wallMilliseconds = 0;       // a child stuck on a lock uses no CPU
    std::size_t maxAnswerBytes = 0;
};

// How the child ended, as the parent saw it.
enum class ChildEnd {
    Answered,       // the work returned; `answer` holds what it sent
    Failed,         // the work said why it could not do it
    OverCpu,        // used up its CPU time
    OverMemory,     // ran out of address space
    Crashed,        // a signal or an exit the work never made
    TimedOut,       // still running when the wall-clock limit came
    TooMuchAnswer,  // sent more than maxAnswerBytes
    Stopped,        // the parent stopped waiting (keepWaiting said no)
    NotStarted,     // no child could be made
};

struct ChildResult {
    ChildEnd end = ChildEnd::NotStarted;
    std::vector<std::uint8_t> answer;
    std::string why;   // in a few words, for every end but Answered
};

// The child's end of the pipe.
class ChildAnswer {
public:
    explicit ChildAnswer(int fd) : fd_(fd) {}
    // Sends bytes to the parent; ends the child if the parent has stopped
    // listening.
    void send(const void* bytes, std::size_t size) const;

private:
    int fd_;
};

// Runs in the child: sends its answer and returns "", or returns why it
// failed, having sent nothing.
using ChildWork = std::function<std::string(const ChildAnswer& answer)>;

// How often the parent asks keepWaiting while the child works.
constexpr int kChildPollMilliseconds = 50;

// Runs work in a forked child under the limits and waits for its answer.
// keepWaiting is asked at least every kChildPollMilliseconds while the
// child works; once it says false, the child is killed and the result is
// Stopped.
ChildResult runInChild(const ChildWork& work, const ChildLimits& limits, const std::function<bool()>& keepWaiting);

}  // namespace kit
