#include "program_test.h"

#include "wait.h"

#include <signal.h>

#include <X11/Xlib.h>

#include <filesystem>
#include <sstream>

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
    // Asked first, so that a server removes its lock and socket files.
    for (auto& helper : helpers_) helper->stop();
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
    Launch launch;
    launch.argv = {XVFB_SCRIPT};
    server_ = &startHelper(launch, "Xvfb");
    serverPid_ = -1;
    // It prints "DISPLAY PID" once the server accepts connections.
    std::string said;
    pollUntil(
        [&] {
            said = server_->output();
            return said.find('\n') != std::string::npos || !server_->running();
        },
        30000, 50);
    std::istringstream words(said);
    std::string display;
    if (!(words >> display >> serverPid_) || display.empty() || display[0] != ':') {
        server_->kill();
        serverPid_ = -1;
        return "";
    }
    return display;
}

bool ProgramTest::killServer() {
    if (server_ == nullptr || serverPid_ <= 0) return false;
    ::kill(serverPid_, SIGKILL);
    return server_->wait(10000).has_value();
}

}  // namespace progwin
