// The display connection lost for good (the X server gone, killed or
// crashed): a fatal failure, which ends the process at once with exit
// code -1 after a line in the log.
//
// Xlib's own handler would call exit(1) instead.  That runs the static
// destructors, and tearing down an SDL window over a connection that no
// longer exists waits for an answer that never comes: the game would hang
// for ever, its process left behind.  So nothing more is cleaned up here;
// the system takes back what the process held, the one-copy guard included.
#include "sdl_state.h"

#include <X11/Xlib.h>
#include <unistd.h>

namespace kit {
namespace {

int displayLost(Display* /*display*/) {
    logLine("the connection to the display was lost; the program ends");
    _exit(255);   // the exit code -1 of a fatal kit failure
}

}  // namespace

void watchDisplayConnection() { XSetIOErrorHandler(displayLost); }

}  // namespace kit
