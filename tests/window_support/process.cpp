#include "process.h"

#include "files.h"
#include "wait.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <stdexcept>

namespace wintest {

Launch onDisplay(Launch launch, const std::string& display) {
    launch.setEnv.emplace_back("DISPLAY", display);
    return launch;
}

Process::Process(const Launch& launch, const std::string& folder, const std::string& outputFile,
                 const std::string& errorFile)
    : outputFile_(outputFile) {
    std::vector<char*> argv;
    for (const auto& arg : launch.argv) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    // Opened here rather than in the child, so that the files are made
    // anew by the time the constructor returns: a test that polls one
    // never reads what an earlier process left in it.
    const auto openForWriting = [](const std::string& path) {
        return open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    };
    const int out = openForWriting(outputFile);
    const int error = errorFile.empty() ? out : openForWriting(errorFile);
    const int in = open("/dev/null", O_RDONLY | O_CLOEXEC);
    const pid_t parent = getpid();
    pid_ = fork();
    if (pid_ == 0) {
        // A group of its own, so a kill reaches whatever it starts; and gone
        // with the test if the test itself is killed.
        setpgid(0, 0);
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (getppid() != parent) _exit(127);
        if (out >= 0) dup2(out, 1);
        if (error >= 0) dup2(error, 2);
        if (in >= 0) dup2(in, 0);
        if (chdir(folder.c_str()) != 0) _exit(127);
        for (const auto& name : launch.unsetEnv) unsetenv(name.c_str());
        for (const auto& [name, value] : launch.setEnv) setenv(name.c_str(), value.c_str(), 1);
        execvp(argv[0], argv.data());
        _exit(127);
    }
    for (const int fd : {out, error == out ? -1 : error, in}) {
        if (fd >= 0) close(fd);
    }
    if (pid_ < 0) throw std::runtime_error("fork failed");
    setpgid(pid_, pid_);
}

Process::~Process() { kill(); }

bool Process::running() { return !wait(0).has_value(); }

std::optional<int> Process::wait(int timeoutMs) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(scaled(timeoutMs));
    while (!exitCode_) {
        int status = 0;
        const pid_t done = waitpid(pid_, &status, WNOHANG);
        if (done == pid_) {
            exitCode_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            break;
        }
        if (done < 0) {
            exitCode_ = -1;
            break;
        }
        if (std::chrono::steady_clock::now() >= deadline) break;
        sleepStep(5);
    }
    return exitCode_;
}

std::optional<int> Process::finish(int timeoutMs) {
    const std::optional<int> code = wait(timeoutMs);
    if (!code) kill();
    return code;
}

void Process::kill() {
    if (pid_ <= 0 || exitCode_) return;
    ::kill(-pid_, SIGKILL);
    ::kill(pid_, SIGKILL);
    wait(10000);
}

void Process::stop() {
    if (pid_ <= 0 || exitCode_) return;
    ::kill(-pid_, SIGTERM);
    wait(2000);
    kill();
}

std::string Process::output() const { return readFile(outputFile_); }

}  // namespace wintest
