#include "program_test.h"

#include "shell.h"
#include "wait.h"
#include "x_window.h"

#include <signal.h>
#include <unistd.h>

#include <X11/Xlib.h>

#include <filesystem>
#include <random>

namespace progwin {

namespace {

// An X server not told otherwise (-noreset) starts afresh whenever its last
// client leaves: the pointer jumps back to the middle of the screen, and a
// client that connects just then may be dropped.  One connection held for
// the whole test program keeps the display as the tests leave it, whoever
// started the server.
class HoldDisplay : public ::testing::Environment {
public:
    void SetUp() override { display_ = XOpenDisplay(nullptr); }
    void TearDown() override {
        if (display_ != nullptr) XCloseDisplay(display_);
        display_ = nullptr;
    }

private:
    Display* display_ = nullptr;
};

const auto* const kHoldDisplay = ::testing::AddGlobalTestEnvironment(new HoldDisplay);

}  // namespace

void ProgramTest::TearDown() {
    for (auto& helper : helpers_) helper->kill();
    for (auto& process : processes_) {
        if (process->running()) {
            ADD_FAILURE() << "process " << process->pid() << " was still running at the end of the test";
            process->kill();
        }
    }
    // Whatever they started is gone with them, too.
    std::vector<pid_t> left;
    pollUntil(
        [&] {
            left = folder_.processesInside();
            return left.empty();
        },
        3000);
    for (const pid_t pid : left) {
        ADD_FAILURE() << "process " << pid << " was left running in the game folder";
        ::kill(pid, SIGKILL);
    }
}

Process& ProgramTest::startHelper(const Launch& launch, const std::string& label) {
    const std::string output = folder_.out() + "/" + label + "-" + std::to_string(helpers_.size()) + ".txt";
    helpers_.push_back(std::make_unique<Process>(launch, folder_.out(), output));
    return *helpers_.back();
}

Process& ProgramTest::start(const Launch& launch, const std::string& label) {
    const std::string name =
        label.empty() ? std::filesystem::path(launch.argv.at(0)).filename().string() : label;
    const std::string output = folder_.out() + "/" + name + "-" + std::to_string(processes_.size()) + ".txt";
    processes_.push_back(std::make_unique<Process>(launch, folder_.play(), output));
    return *processes_.back();
}

std::string ProgramTest::startServer() {
    // A server killed by a test leaves its lock file behind: draw new
    // numbers on every call, not the same ones again.
    static std::mt19937 random(static_cast<unsigned>(getpid()));
    for (int attempt = 0; attempt < 50; ++attempt) {
        const std::string number = std::to_string(500 + random() % 500);
        if (std::filesystem::exists("/tmp/.X" + number + "-lock")) continue;
        Launch server;
        server.argv = {"Xvfb", ":" + number, "-screen", "0", "1280x1024x24", "-nolisten", "tcp", "-noreset"};
        server_ = &startHelper(server, "Xvfb");
        const bool ready = pollUntil(
            [&] {
                return wintest::run(xCommand("xwininfo -root >/dev/null 2>&1", ":" + number)) == 0 ||
                       !server_->running();
            },
            10000, 50);
        if (ready && server_->running()) return ":" + number;
        server_->kill();
    }
    return "";
}

}  // namespace progwin
