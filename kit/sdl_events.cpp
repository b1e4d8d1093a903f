// The SDL2 kit: window messages, the waits that handle them, and the pause
// while the window is in the background.
#include "kit.h"
#include "sdl_state.h"

#include <X11/Xlib.h>
#include <poll.h>

#include <chrono>

namespace kit {

void handleEvent(State& kit, const SDL_Event& event) {
    // After anything that may have touched the window's pixels, the next
    // frame is drawn whole.
    if (event.type == SDL_WINDOWEVENT || event.type == SDL_RENDER_TARGETS_RESET ||
        event.type == SDL_RENDER_DEVICE_RESET) {
        kit.frame.shownValid = false;
    }
    bool closing = false;
    if (event.type == SDL_QUIT) {
        closing = true;
    } else if (event.type == SDL_WINDOWEVENT) {
        switch (event.window.event) {
            case SDL_WINDOWEVENT_CLOSE: closing = true; break;
            case SDL_WINDOWEVENT_FOCUS_GAINED: kit.focused = true; break;
            case SDL_WINDOWEVENT_FOCUS_LOST: kit.focused = false; break;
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

void pumpEvents(State& kit) {
    SDL_Event event;
    while (SDL_PollEvent(&event) != 0) handleEvent(kit, event);
    // A window that another program destroyed is as good as closed.
    if (windowDestroyedByOthers()) kit.closed = true;
}

// Sleeps until the display has something for us, or the time is up.  On X
// this waits on the connection itself: SDL_WaitEventTimeout would have SDL
// wake itself through a second connection, and such a wake-up can reach the
// server after the window is gone, which Xlib punishes by ending the process.
void waitForEvents(State& kit, int milliseconds) {
    if (kit.x11) {
        pollfd connection{ConnectionNumber(static_cast<Display*>(kit.x11Display)), POLLIN, 0};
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
    const auto start = std::chrono::steady_clock::now();
    const auto length = std::chrono::milliseconds(milliseconds);
    for (;;) {
        kit::pumpEvents(*kit);
        if (kit->closed) return -1;
        if (std::chrono::steady_clock::now() - start >= length) return 0;
        SDL_Delay(1);
    }
}
