// Waiting for something to happen, never for ever.
#pragma once

#include <functional>

namespace wintest {

void pauseFor(int milliseconds);

// Asks done() until it holds or the time is up, calling between() after each
// no; returns done().
bool pollUntil(const std::function<bool()>& done, int timeoutMs, const std::function<void()>& between);
// The same with a pause of stepMs between two asks.
bool pollUntil(const std::function<bool()>& done, int timeoutMs, int stepMs = 20);

}  // namespace wintest
