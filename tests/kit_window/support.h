// Helpers for the kit's real-window tests: the kit running in this process
// in a private working folder, and its messages pumped while a test waits.
// The rest (files made on the spot, the X tools acting from outside,
// pictures) comes from the shared window-test support.
#pragma once

#include <filesystem>
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "files.h"
#include "fixture_files.h"
#include "image.h"
#include "process.h"
#include "shell.h"
#include "temp_folder.h"
#include "wait.h"
#include "x_input.h"
#include "x_window.h"

namespace kitwin {

using namespace wintest;

// Pumps the kit's messages until done() or the time runs out.
bool pumpUntil(const std::function<bool()>& done, int timeoutMs = 3000);

// A unique caption, so parallel test programs never meet each other's copy.
std::string uniqueCaption(const std::string& name);

// Runs the probe program (kit_probe.cpp) in the current folder, with the
// environment given as "NAME=value ..." (or "env -u NAME ..."); its exit
// code: 0 started, 1 refused.
int probe(const std::string& caption, const std::string& environment = "");

// Each test in a fresh working folder of its own, entered while the test
// runs and removed afterwards.
class WorkingFolder {
public:
    WorkingFolder();
    ~WorkingFolder();
    WorkingFolder(const WorkingFolder&) = delete;
    WorkingFolder& operator=(const WorkingFolder&) = delete;
    std::string path() const { return folder_.path().string(); }

private:
    TempFolder folder_;
    std::filesystem::path previous_;
};

// A running kit with a window, windowed, in its own folder.
class KitWindow : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    std::string log() const { return readFile("Log.txt"); }

    WorkingFolder folder_;
    std::string caption_;
    bool started_ = false;
};

}  // namespace kitwin
