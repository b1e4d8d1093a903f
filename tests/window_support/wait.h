// Waiting for something to happen, never for ever.  Every wait a window
// test names is the time it takes on an idle machine with the optimised
// build; the functions here stretch it by timeScale(), so that the
// sanitizer build and a machine busy with other work get longer limits in
// proportion rather than failing at a fixed one.
#pragma once

#include <functional>

namespace wintest {

// How much slower than an idle machine with the optimised build things run
// now: the build's own factor (WINDOW_TEST_BUILD_SLOWDOWN, 3 for the
// sanitizer build) times the load on the processors this test may use, up
// to WINDOW_TEST_MOST_LOAD (window_tests.cmake sets both).
double timeScale();
// milliseconds stretched by timeScale().
int scaled(int milliseconds);

// Pauses for milliseconds, stretched.
void pauseFor(int milliseconds);

// Asks done() until it holds or the time (stretched) is up, calling
// between() after each no; returns done().
bool pollUntil(const std::function<bool()>& done, int timeoutMs, const std::function<void()>& between);
// The same with a pause of stepMs (not stretched) between two asks.
bool pollUntil(const std::function<bool()>& done, int timeoutMs, int stepMs = 20);

// Sleeps for exactly that long: a step between two asks, not a limit.
void sleepStep(int milliseconds);

}  // namespace wintest
