// Work done in a forked child under hard limits, its answer read back
// through a pipe.
#include "bounded_child.h"

#include "byte_reader.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <new>

namespace kit {
namespace {

// How the child tells the parent what became of the work, besides its
// answer: exit codes no library in the child gives.
constexpr int kExitFailed = 71;        // the pipe holds why
constexpr int kExitOutOfMemory = 72;
constexpr int kExitThrew = 73;
constexpr int kExitNoLimits = 74;
constexpr int kExitUnheard = 75;       // the parent stopped listening

// The most of a failed work's reason that is read.
constexpr std::size_t kMaxWhyBytes = 1024;

// The child's end of the pipe, once it holds no other file.
constexpr int kAnswerFd = 3;

// Ends the child at once: no handler of the parent's runs here, nothing is
// flushed to the display, and no leak check runs (a sanitizer's _exit
// makes one, over the whole copy of the parent).
[[noreturn]] void leave(int code) {
    syscall(SYS_exit_group, code);
    __builtin_unreachable();
}

// The process's address space now, in bytes, or 0 when unknown.
std::size_t addressSpaceBytes() {
    const int fd = open("/proc/self/statm", O_RDONLY | O_CLOEXEC);
    if (fd < 0) return 0;
    char text[64] = {};
    const ssize_t got = read(fd, text, sizeof text - 1);
    close(fd);
    if (got <= 0) return 0;
    const long page = sysconf(_SC_PAGESIZE);
    return static_cast<std::size_t>(std::strtoull(text, nullptr, 10)) * static_cast<std::size_t>(page > 0 ? page : 4096);
}

// Lowers a limit of the calling process; a lower one set by the user stays.
bool lower(int resource, rlim_t soft, rlim_t hard) {
    rlimit now{};
    if (getrlimit(resource, &now) != 0) return false;
    rlimit wanted{std::min(soft, now.rlim_cur), std::min(hard, now.rlim_max)};
    wanted.rlim_cur = std::min(wanted.rlim_cur, wanted.rlim_max);
    return setrlimit(resource, &wanted) == 0;
}

[[noreturn]] void beChild(const ChildWork& work, const ChildLimits& limits, int answerFd, std::size_t space,
                          pid_t parent) {
    // Gone with the parent, however the parent ends.
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (getppid() != parent) leave(kExitUnheard);
    // The answer pipe and the standard streams, and no other file: whatever
    // the work does, it cannot write into the parent's connections (the
    // display, the sound server, the log).
    if (answerFd != kAnswerFd) {
        dup2(answerFd, kAnswerFd);
        close(answerFd);
    }
    close_range(kAnswerFd + 1, ~0u, 0);
    // A crash leaves no core file: a copy of the whole game.
    prctl(PR_SET_DUMPABLE, 0);
    signal(SIGXCPU, SIG_DFL);
    signal(SIGPIPE, SIG_DFL);
    const auto cpu = static_cast<rlim_t>(limits.cpuSeconds);
    const auto memory = static_cast<rlim_t>(space + limits.memoryBytes);
    if (!lower(RLIMIT_CORE, 0, 0) || !lower(RLIMIT_CPU, cpu, cpu + 1) || !lower(RLIMIT_AS, memory, memory)) {
        leave(kExitNoLimits);
    }
    const ChildAnswer answer(kAnswerFd);
    std::string why;
    try {
        why = work(answer);
    } catch (const std::bad_alloc&) {
        leave(kExitOutOfMemory);
    } catch (...) {
        leave(kExitThrew);
    }
    if (!why.empty()) {
        answer.send(why.data(), std::min(why.size(), kMaxWhyBytes));
        leave(kExitFailed);
    }
    leave(0);
}

// Reads what the pipe holds now, through a buffer of the caller's.
enum class Reading { More, Ended, TooMuch };
Reading readWhatIsThere(int fd, std::vector<std::uint8_t>& answer, std::size_t most, std::vector<std::uint8_t>& buffer) {
    for (;;) {
        const ssize_t got = read(fd, buffer.data(), buffer.size());
        if (got > 0) {
            answer.insert(answer.end(), buffer.begin(), buffer.begin() + got);
            if (answer.size() > most) return Reading::TooMuch;
            continue;
        }
        if (got < 0 && errno == EINTR) continue;
        if (got < 0 && errno == EAGAIN) return Reading::More;
        return Reading::Ended;
    }
}

double cpuSecondsOf(const rusage& usage) {
    const auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// Why an answer past its limit is refused, whether it showed while being
// read or once the child had left.
std::string tooMuchAnswer(const ChildLimits& limits) {
    return "gave more than " + std::to_string(limits.maxAnswerBytes) + " bytes";
}

// What the child's end says, once it has ended by itself.
void judge(ChildResult& result, int status, const rusage& usage, const ChildLimits& limits) {
    const auto end = [&](ChildEnd how, std::string why) {
        result.end = how;
        result.why = std::move(why);
    };
    if (WIFEXITED(status)) {
        const int code = WEXITSTATUS(status);
        if (code == 0 && result.answer.size() <= limits.maxAnswerBytes) {
            result.end = ChildEnd::Answered;
            return;
        }
        if (code == 0) {
            end(ChildEnd::TooMuchAnswer, tooMuchAnswer(limits));
        } else if (code == kExitFailed) {
            end(ChildEnd::Failed, std::string(result.answer.begin(), result.answer.end()));
        } else if (code == kExitOutOfMemory) {
            end(ChildEnd::OverMemory, "needed more than " + mebibytes(limits.memoryBytes) + " of memory");
        } else if (code == kExitNoLimits) {
            end(ChildEnd::NotStarted, "could not start: its limits could not be set");
        } else {
            end(ChildEnd::Crashed, "ended with exit code " + std::to_string(code));
        }
    } else {
        const int killedBy = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
        // The soft CPU limit sends SIGXCPU, the hard one a second later SIGKILL.
        if (killedBy == SIGXCPU || (killedBy == SIGKILL && cpuSecondsOf(usage) >= limits.cpuSeconds)) {
            end(ChildEnd::OverCpu, "took more than " + std::to_string(limits.cpuSeconds) + " s of CPU");
        } else {
            end(ChildEnd::Crashed, std::string("crashed (") + strsignal(killedBy) + ")");
        }
    }
    result.answer.clear();
}

}  // namespace

void ChildAnswer::send(const void* bytes, std::size_t size) const {
    const auto* at = static_cast<const std::uint8_t*>(bytes);
    while (size > 0) {
        const ssize_t sent = write(fd_, at, size);
        if (sent < 0 && errno == EINTR) continue;
        if (sent <= 0) leave(kExitUnheard);
        at += sent;
        size -= static_cast<std::size_t>(sent);
    }
}

ChildResult runInChild(const ChildWork& work, const ChildLimits& limits, const std::function<bool()>& keepWaiting) {
    ChildResult result;
    // The limit on memory is relative to what the child starts with: a copy
    // of this process, whose address space may be huge without using much
    // (a sanitizer's shadow memory).
    const std::size_t space = addressSpaceBytes();
    if (space == 0) {
        result.why = "could not start: the size of the address space is unknown";
        return result;
    }
    int pipeFds[2];
    if (pipe2(pipeFds, O_CLOEXEC) != 0) {
        result.why = std::string("could not start: no pipe: ") + std::strerror(errno);
        return result;
    }
    const pid_t parent = getpid();
    const pid_t child = fork();
    if (child == 0) {
        close(pipeFds[0]);
        beChild(work, limits, pipeFds[1], space, parent);
    }
    close(pipeFds[1]);
    const int fd = pipeFds[0];
    if (child < 0) {
        result.why = std::string("could not start: no child process: ") + std::strerror(errno);
        close(fd);
        return result;
    }
    fcntl(fd, F_SETFL, O_NONBLOCK);
    // A bigger pipe: fewer turns for an answer of megabytes.  The system may
    // allow less, which only costs turns.
    fcntl(fd, F_SETPIPE_SZ, 1 << 20);

    using Clock = std::chrono::steady_clock;
    const auto start = Clock::now();
    const auto deadline = start + std::chrono::milliseconds(limits.wallMilliseconds);
    const auto askEvery = std::chrono::milliseconds(kChildPollMilliseconds);
    auto lastAsked = start;
    const std::size_t most = std::max(limits.maxAnswerBytes, kMaxWhyBytes);
    std::vector<std::uint8_t> buffer(256u << 10);
    bool pipeEnded = false;
    int status = 0;
    rusage usage{};
    bool reaped = false;
    for (;;) {
        if (!pipeEnded) {
            const Reading reading = readWhatIsThere(fd, result.answer, most, buffer);
            if (reading == Reading::TooMuch) {
                result.end = ChildEnd::TooMuchAnswer;
                result.why = tooMuchAnswer(limits);
                break;
            }
            pipeEnded = reading == Reading::Ended;
        }
        // The pipe ends as the child leaves: it is reaped a moment later.
        if (pipeEnded) {
            const pid_t got = wait4(child, &status, WNOHANG, &usage);
            if (got == child || (got < 0 && errno != EINTR)) {
                reaped = true;
                if (got == child) {
                    judge(result, status, usage, limits);
                } else {
                    result.end = ChildEnd::Crashed;
                    result.why = std::string("could not be waited for: ") + std::strerror(errno);
                }
                break;
            }
        }
        const auto now = Clock::now();
        if (now - lastAsked >= askEvery) {
            lastAsked = now;
            if (!keepWaiting()) {
                result.end = ChildEnd::Stopped;
                result.why = "stopped waiting";
                break;
            }
        }
        if (now >= deadline) {
            result.end = ChildEnd::TimedOut;
            result.why = "took longer than " + std::to_string(limits.wallMilliseconds) + " ms";
            break;
        }
        const auto untilAsked = std::chrono::ceil<std::chrono::milliseconds>(lastAsked + askEvery - now).count();
        const auto untilDeadline = std::chrono::ceil<std::chrono::milliseconds>(deadline - now).count();
        const int wait = static_cast<int>(std::clamp<long long>(std::min(untilAsked, untilDeadline), 1, kChildPollMilliseconds));
        pollfd reading{fd, POLLIN, 0};
        // While the child leaves, only its exit is waited for.
        poll(&reading, pipeEnded ? 0 : 1, pipeEnded ? 1 : wait);
    }
    close(fd);
    if (!reaped) {
        kill(child, SIGKILL);
        while (waitpid(child, nullptr, 0) < 0 && errno == EINTR) {
        }
        result.answer.clear();
    }
    return result;
}

}  // namespace kit
