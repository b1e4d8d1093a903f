// The scripted kit: the clock, which moves only when the game waits or
// sleeps.
#include "kit.h"
#include "scripted_state.h"

using scripted::state;

int ReadMillisecondClock(int) {
    scripted::record("ReadMillisecondClock");
    return static_cast<int>(state().clock);
}

void Sleep(int milliseconds) {
    scripted::record("Sleep", [&] { return scripted::joined(milliseconds); });
    if (state().recording) state().sleeps.emplace_back(state().frame, milliseconds);
    state().clock += static_cast<uint32_t>(milliseconds > 0 ? milliseconds : 0);
}
