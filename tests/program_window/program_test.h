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
// still running, or any process still working inside the folder.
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
    // under a program: its display name (":N"), or "" if none started.
    // Its display number is picked far above those that servers choosing
    // their own (Xvfb -displayfd) take, counting up from 0.
    std::string startServer();
    Process* server_ = nullptr;

    GameFolder folder_;
    std::vector<std::unique_ptr<Process>> processes_;
    std::vector<std::unique_ptr<Process>> helpers_;
};

}  // namespace progwin
