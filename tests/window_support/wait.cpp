#include "wait.h"

#include <sched.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <thread>

namespace wintest {

namespace {

// Runnable processes per processor this program may run on, over the last
// minute, from 1 (idle or just busy) up to WINDOW_TEST_MOST_LOAD, which the
// tests' CTest limits allow for.
double loadFactor() {
    double load = 0;
    std::ifstream("/proc/loadavg") >> load;
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    int cpus = sched_getaffinity(0, sizeof allowed, &allowed) == 0 ? CPU_COUNT(&allowed) : 0;
    if (cpus <= 0) cpus = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    return std::clamp(load / cpus, 1.0, static_cast<double>(WINDOW_TEST_MOST_LOAD));
}

}  // namespace

double timeScale() { return WINDOW_TEST_BUILD_SLOWDOWN * loadFactor(); }

int scaled(int milliseconds) { return static_cast<int>(milliseconds * timeScale()); }

void sleepStep(int milliseconds) { std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds)); }

void pauseFor(int milliseconds) { sleepStep(scaled(milliseconds)); }

bool pollUntil(const std::function<bool()>& done, int timeoutMs, const std::function<void()>& between) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(scaled(timeoutMs));
    while (std::chrono::steady_clock::now() < deadline) {
        if (done()) return true;
        between();
    }
    return done();
}

bool pollUntil(const std::function<bool()>& done, int timeoutMs, int stepMs) {
    return pollUntil(done, timeoutMs, [stepMs] { sleepStep(stepMs); });
}

}  // namespace wintest
