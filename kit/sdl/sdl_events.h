// Inside of the SDL2 kit: the window's events and the display connection
// (sdl_events.cpp, sdl_display.cpp).
#pragma once

#include <SDL.h>

namespace kit {

struct State;

// A function that sees each event as SDL takes it in, taken off again when
// destroyed.
class EventFilter {
public:
    EventFilter(SDL_EventFilter filter, void* data) { SDL_SetEventFilter(filter, data); }
    EventFilter(const EventFilter&) = delete;
    EventFilter& operator=(const EventFilter&) = delete;
    ~EventFilter() { SDL_SetEventFilter(nullptr, nullptr); }
};

// Event handling shared by the pump, the waits and the inactive wait
// (sdl_events.cpp).  On X, the window's own events are looked at as SDL
// takes them in.
void watchWindowEvents(State& kit);
void handleEvent(State& kit, const SDL_Event& event);
void pumpEvents(State& kit);
void waitForEvents(State& kit, int milliseconds);
// Finds our window's X display and window, where SDL runs on X.
void findX11Window(State& kit);

// The display connection (sdl_display.cpp).  Installed before anything
// connects: a lost display ends the process with -1 after a line in the
// log; an X error on our own window means another program destroyed it,
// which counts as the window closed.
void watchDisplayConnection();
bool windowDestroyedByOthers();

}  // namespace kit
