#include "wait.h"

#include <chrono>
#include <thread>

namespace wintest {

void pauseFor(int milliseconds) { std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds)); }

bool pollUntil(const std::function<bool()>& done, int timeoutMs, const std::function<void()>& between) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (std::chrono::steady_clock::now() < deadline) {
        if (done()) return true;
        between();
    }
    return done();
}

bool pollUntil(const std::function<bool()>& done, int timeoutMs, int stepMs) {
    return pollUntil(done, timeoutMs, [stepMs] { pauseFor(stepMs); });
}

}  // namespace wintest
