// One running copy per caption on a desktop.
//
// The running copy owns an X selection whose name holds the user id and
// the caption.  A selection lives on one display, so the guard covers the
// desktop the window would appear on and no other; only a client that may
// use that display at all can see or take it; and the server drops it the
// moment the owner's connection closes, so a copy that crashed or was
// killed never leaves it held.  The check and the take happen with the
// server grabbed, so two copies started at once cannot both win.
#include "sdl_state.h"

#include <X11/Xlib.h>
#include <unistd.h>

#include <cstdlib>

namespace kit {

std::string instanceSelectionName(const std::string& caption) {
    const std::string prefix = "QUILLOBE_KIT_" + std::to_string(getuid()) + "_";
    // Atom names have no set limit, but a caption of any length should not
    // make one; long ones are hashed.
    constexpr std::size_t kLongest = 200;
    if (prefix.size() + caption.size() <= kLongest) return prefix + caption;
    std::uint64_t hash = 14695981039346656037ull;   // FNV-1a
    for (unsigned char c : caption) {
        hash ^= c;
        hash *= 1099511628211ull;
    }
    char hex[17];
    std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(hash));
    return prefix + "#" + hex;
}

InstanceGuard::~InstanceGuard() {
    if (display_ != nullptr) XCloseDisplay(static_cast<Display*>(display_));
}

InstanceGuard::Result InstanceGuard::take(const std::string& caption, std::string& errorText) {
    const char* name = std::getenv("DISPLAY");
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        errorText = name == nullptr || name[0] == '\0'
                        ? std::string("no display (DISPLAY is not set)")
                        : "no display (cannot connect to \"" + std::string(name) + "\")";
        return Result::NoDisplay;
    }
    const std::string selection = instanceSelectionName(caption);
    const Atom atom = XInternAtom(display, selection.c_str(), False);
    XGrabServer(display);
    const bool busy = XGetSelectionOwner(display, atom) != None;
    Window owner = None;
    if (!busy) {
        // Selections belong to windows: a small one that is never shown.
        owner = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 1, 1, 0, 0, 0);
        XSetSelectionOwner(display, atom, owner, CurrentTime);
    }
    XUngrabServer(display);
    const bool ours = !busy && XGetSelectionOwner(display, atom) == owner;
    if (!ours) {
        XCloseDisplay(display);
        if (busy) return Result::Busy;
        errorText = "the display refused the one-copy check";
        return Result::Failed;
    }
    if (display_ != nullptr) XCloseDisplay(static_cast<Display*>(display_));
    display_ = display;
    return Result::Taken;
}

}  // namespace kit
