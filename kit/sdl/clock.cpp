// The SDL2 kit: the millisecond clock and the pacing sleep.
#include "kit.h"
#include "sdl_state.h"

#include <chrono>
#include <thread>

int ReadMillisecondClock(int /*unused*/) {
    if (kit::running() == nullptr) return -1;
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now).count();
    return static_cast<int>(static_cast<std::uint32_t>(ms));   // wraps after 2^32 ms
}

// Sleeps until the millisecond clock has moved on by that many.  The game
// paces its frames with that clock, which counts whole milliseconds: waking
// on its tick, rather than that many milliseconds after a moment somewhere
// inside a tick, keeps every frame 16 ms long instead of a fraction of a
// millisecond short or long by turns.
void Sleep(int milliseconds) {
    if (milliseconds <= 0) return;
    using std::chrono::steady_clock;
    const auto tick = std::chrono::floor<std::chrono::milliseconds>(steady_clock::now().time_since_epoch());
    std::this_thread::sleep_until(steady_clock::time_point(tick + std::chrono::milliseconds(milliseconds)));
}
