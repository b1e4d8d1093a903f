// The SDL2 kit: window messages, the waits that handle them, and the pause
// while the window is in the background.
#include "kit.h"
#include "sdl_state.h"

#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <poll.h>

#include <chrono>

namespace kit {

namespace {

// Sees each event as SDL takes it in.  The X events of our window are
// looked at here and go no further: only here do they still carry the
// input extension's data.
int SDLCALL filterEvent(void* data, SDL_Event* event) {
    if (event->type != SDL_SYSWMEVENT) return 1;
    State& kit = *static_cast<State*>(data);
    trackPointer(kit, *event->syswm.msg);
    noteExposure(kit, *event->syswm.msg);
    return 0;
}

}  // namespace

void watchWindowEvents(State& kit) {
    if (!kit.x11) return;
    kit.eventFilter = std::make_unique<EventFilter>(filterEvent, &kit);
    SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
}

void handleEvent(State& kit, const SDL_Event& event) {
    bool closing = false;
    if (event.type == SDL_QUIT) {
        closing = true;
    } else if (event.type == SDL_WINDOWEVENT) {
        switch (event.window.event) {
            case SDL_WINDOWEVENT_CLOSE: closing = true; break;
            case SDL_WINDOWEVENT_FOCUS_GAINED: kit.focused = true; break;
            case SDL_WINDOWEVENT_FOCUS_LOST: kit.focused = false; break;
            // The window lost its pixels, or has a new surface: it is sent
            // the whole picture again.  Straight to X, the X events say
            // more exactly when (noteExposure).
            case SDL_WINDOWEVENT_SIZE_CHANGED: kit.screen.resized = true; [[fallthrough]];
            case SDL_WINDOWEVENT_EXPOSED:
            case SDL_WINDOWEVENT_SHOWN:
            case SDL_WINDOWEVENT_RESTORED:
                if (!kit.screen.direct) kit.screen.lost = true;
                break;
            default: break;
        }
    }
    if (closing && !kit.closed) {
        kit.closed = true;
        logLine("window closed");
        // A closed window leaves the screen at once, even if the game
        // takes a moment to shut the kit down.
        SDL_HideWindow(kit.window.get());
    }
}

// Asking SDL for messages costs a handful of system calls even when none
// waits, and the game asks several times a frame.  When the display has sent
// nothing and SDL holds nothing, SDL is asked again only once this long has
// passed: for its own timed work (a focus change it holds back for a moment,
// a quit signal, keeping the screen saver off).
constexpr auto kQuietPump = std::chrono::milliseconds(8);

void pumpEvents(State& kit) {
    const auto now = std::chrono::steady_clock::now();
    const bool quiet = kit.x11 && now - kit.lastFullPump < kQuietPump &&
                       XEventsQueued(static_cast<Display*>(kit.x11Display), QueuedAfterReading) == 0 &&
                       SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) == 0;
    if (!quiet) {
        SDL_Event event;
        while (SDL_PollEvent(&event) != 0) handleEvent(kit, event);
        kit.lastFullPump = now;
    }
    // The pointer is read anew after each pump.
    kit.pointer.read = false;
    // A window that another program destroyed is as good as closed.
    if (windowDestroyedByOthers()) kit.closed = true;
    // An uncovered window shows its picture again at once, also while the
    // game stands still in the background.
    if (kit.screen.lost && !kit.closed) repaintWindow(kit);
}

// Sleeps until the display has something for us, or the time is up.  On X
// this waits on the connection itself: SDL_WaitEventTimeout would have SDL
// wake itself through a second connection, and such a wake-up can reach the
// server after the window is gone, which Xlib punishes by ending the process.
void waitForEvents(State& kit, int milliseconds) {
    if (kit.x11) {
        auto* display = static_cast<Display*>(kit.x11Display);
        // Events that Xlib already read (while waiting for a reply) would
        // not wake the poll.
        if (XEventsQueued(display, QueuedAlready) > 0) return;
        pollfd connection{ConnectionNumber(display), POLLIN, 0};
        poll(&connection, 1, milliseconds);
        return;
    }
    SDL_Event event;
    if (SDL_WaitEventTimeout(&event, milliseconds) != 0) handleEvent(kit, event);
}

}  // namespace kit

using kit::running;

int ProcessMessage() {
    kit::State* kit = running();
    if (kit == nullptr) return -1;
    kit::pumpEvents(*kit);
    // In the background the game stands still: sleep until the window is
    // active again or goes away.
    while (!kit->closed && !kit->focused) {
        kit::waitForEvents(*kit, 250);
        kit::pumpEvents(*kit);
    }
    return kit->closed ? -1 : 0;
}

int WaitWithMessages(int milliseconds) {
    kit::State* kit = running();
    if (kit == nullptr) return -1;
    using Clock = std::chrono::steady_clock;
    const auto end = Clock::now() + std::chrono::milliseconds(milliseconds);
    // Messages are handled as they arrive; in between the kit sleeps.
    for (;;) {
        kit::pumpEvents(*kit);
        if (kit->closed) return -1;
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(end - Clock::now()).count();
        if (left <= 0) return 0;
        kit::waitForEvents(*kit, static_cast<int>(left));
    }
}
