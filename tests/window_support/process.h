// Programs a test starts beside itself, that never outlive the test.
#pragma once

#include <sys/types.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace wintest {

struct Launch {
    std::vector<std::string> argv;                                // argv[0] a path or a name on PATH
    std::vector<std::pair<std::string, std::string>> setEnv;      // added or replaced
    std::vector<std::string> unsetEnv;
};

// The same launch against another display.
Launch onDisplay(Launch launch, const std::string& display);

// A program started in a folder, its standard output and error going to
// outputFile (or its error to errorFile, if one is given).  Destroying it
// kills and reaps it if it still runs, so no test leaves one behind even
// when an assertion fails.
class Process {
public:
    Process(const Launch& launch, const std::string& folder, const std::string& outputFile,
            const std::string& errorFile = "");
    ~Process();
    Process(const Process&) = delete;
    Process& operator=(const Process&) = delete;

    pid_t pid() const { return pid_; }
    bool running();
    // The exit code (0..255, or 128 + signal), or nullopt if still running
    // when the time (stretched, see wait.h) is up.
    std::optional<int> wait(int timeoutMs);
    // The same, but a process still running when the time is up is killed
    // and reaped before this returns nullopt: a test that gives up on it
    // goes on without it, and its next start does not meet this copy.
    std::optional<int> finish(int timeoutMs);
    // Kills it and whatever it started, and reaps it.
    void kill();
    // Asks it and whatever it started to end (SIGTERM), and kills them if
    // they have not within a moment.
    void stop();
    std::string output() const;

private:
    pid_t pid_ = -1;
    std::optional<int> exitCode_;
    std::string outputFile_;
};

}  // namespace wintest
