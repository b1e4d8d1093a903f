// The fixture of every program window test.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "programs.h"

namespace progwin {

// Each test in a fresh game folder.  Every program a test starts is
// stopped by the end of the test; TearDown fails the test for any that was
// still running, or any process still working inside the folder.  A test
// that waits for a program in vain ends it (Process::finish) before it
// starts another.
class ProgramTest : public ::testing::Test {
protected:
    void TearDown() override;
    // label names its output file in out/ (default: the program's name).
    Process& start(const Launch& launch, const std::string& label = "");
    // A helper program of the test's own (a decoy window, an X server),
    // stopped at the end of the test without complaint.
    Process& startHelper(const Launch& launch, const std::string& label);
    std::string log() const { return folder_.read("Log.txt"); }
    // An X server of the test's own, for a second desktop or one to kill
    // under a program, started the way every window test's server is
    // (window_support/xvfb.sh): its display name (":N"), or "" if none
    // started.  It stops at the end of the test.
    std::string startServer();
    // Kills the server last started, as a crash would, without its chance to
    // say goodbye to its clients; whether it was gone in time.
    bool killServer();

    Process* server_ = nullptr;   // xvfb.sh, which ends with its server
    pid_t serverPid_ = -1;          // the server itself

    GameFolder folder_;
    std::vector<std::unique_ptr<Process>> processes_;
    std::vector<std::unique_ptr<Process>> helpers_;
};

}  // namespace progwin
