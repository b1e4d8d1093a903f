/*
 * Helpers shared by the kit's window tests: waiting while pumping messages, captions made unique
 * by process id, and a fixture that starts the kit. KitWindow's folder_ member is built before
 * SetUp runs, so StartKit and its Log.txt land in a fresh temporary folder. TearDown shuts the kit
 * down only if SetUp got that far.
 */
#include "support.h"

#include "kit.h"

#include <unistd.h>

#include <filesystem>

namespace kitwin {

bool pumpUntil(const std::function<bool()>& done, int timeoutMs) {
    return pollUntil(done, timeoutMs, [] {
        // Without a window to pump (none yet, or closed) just sleep.
        if (WaitWithMessages(5) != 0) Sleep(5);
    });
}

std::string uniqueCaption(const std::string& name) {
    return "kit " + name + " " + std::to_string(getpid());
}

int probe(const std::string& caption, const std::string& environment) {
    return run(environment + " " + std::string(KIT_PROBE) + " " + quote(caption) + " >/dev/null 2>&1");
}

WorkingFolder::WorkingFolder() : folder_("kit-window-"), previous_(std::filesystem::current_path()) {
    std::filesystem::current_path(folder_.path());
}

// Leaves the folder before the TempFolder removes it.
WorkingFolder::~WorkingFolder() {
    std::error_code ignored;
    std::filesystem::current_path(previous_, ignored);
}

void KitWindow::SetUp() {
    const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
    caption_ = uniqueCaption(test->name());
    ASSERT_EQ(ChangeWindowMode(1), 0);
    ASSERT_EQ(SetWindowCaption(caption_.c_str()), 0);
    ASSERT_EQ(StartKit(), 0) << log();
    // This is set only after every assertion above has passed, so a kit that failed to start is
    // never shut down.
    started_ = true;
}

void KitWindow::TearDown() {
    if (started_) {
        EXPECT_EQ(ShutdownKit(), 0);
    }
}

}  // namespace kitwin
