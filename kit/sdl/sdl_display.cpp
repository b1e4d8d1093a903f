// The connection to the X display, watched from before anything connects.
//
// Xlib's own handlers end the process with exit code 1 on any error, and
// print to the terminal.  Ours instead:
// - a lost connection (the X server gone, killed or crashed) is a fatal
//   failure: a line in the log, then the process ends at once with -1.
//   Nothing more is cleaned up: tearing down an SDL window over a dead
//   connection waits for an answer that never comes, and the system takes
//   back what the process held.
// - an error about our own window means another program destroyed it: the
//   window counts as closed, and the game ends as it does for a close.
// - any other error is logged once and otherwise ignored.
#include "sdl_state.h"

#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <unistd.h>

#include <atomic>

namespace kit {
namespace {

std::atomic<unsigned long> gWindow{0};
std::atomic<bool> gWindowDestroyed{false};

int displayLost(Display* /*display*/) {
    logLine("the connection to the display was lost; the program ends");
    _exit(255);   // the exit code -1 of a fatal kit failure
}

int displayError(Display* /*display*/, XErrorEvent* error) {
    const unsigned long window = gWindow.load();
    const bool aboutOurWindow = window != 0 && error->resourceid == window &&
                                (error->error_code == BadWindow || error->error_code == BadDrawable);
    if (aboutOurWindow) {
        if (!gWindowDestroyed.exchange(true)) logLine("the window was destroyed by another program");
        return 0;
    }
    logOnce("X error " + std::to_string(error->error_code) + " on request " +
            std::to_string(error->request_code) + "." + std::to_string(error->minor_code) + "; ignored");
    return 0;
}

}  // namespace

void watchDisplayConnection() {
    XSetIOErrorHandler(displayLost);
    XSetErrorHandler(displayError);
    gWindow = 0;
    gWindowDestroyed = false;
}

bool windowDestroyedByOthers() { return gWindowDestroyed.load(); }

void findX11Window(State& kit) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(kit.window.get(), &info) == SDL_TRUE && info.subsystem == SDL_SYSWM_X11) {
        kit.x11 = true;
        kit.x11Display = info.info.x11.display;
        kit.x11Window = info.info.x11.window;
        gWindow = kit.x11Window;
    }
}

}  // namespace kit
