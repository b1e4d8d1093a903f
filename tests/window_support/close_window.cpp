// close_window CAPTION: asks the window of that name to close, as a window
// manager does when the user clicks its close box.
#include <X11/Xlib.h>

#include <cstring>

// Searches depth first from window through the children that XQueryTree lists. It returns the
// first window whose name equals name exactly, or 0 when none does.
static Window findByName(Display* display, Window window, const char* name) {
    char* title = nullptr;
    if (XFetchName(display, window, &title) != 0 && title != nullptr) {
        const bool same = std::strcmp(title, name) == 0;
        XFree(title);
        if (same) return window;
    }
    Window root = 0, parent = 0, *children = nullptr;
    unsigned count = 0;
    Window found = 0;
    if (XQueryTree(display, window, &root, &parent, &children, &count) != 0) {
        for (unsigned i = 0; i < count && found == 0; ++i) found = findByName(display, children[i], name);
        // Both the fetched name and the child list are Xlib allocations and are freed with XFree.
        if (children != nullptr) XFree(children);
    }
    return found;
}

int main(int argc, char** argv) {
    // Exit codes: 2 for a wrong argument count or no display, 1 when no window has that name, 0
    // once the request is sent.
    if (argc != 2) return 2;
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) return 2;
    const Window window = findByName(display, DefaultRootWindow(display), argv[1]);
    if (window == 0) {
        XCloseDisplay(display);
        return 1;
    }
    // A WM_PROTOCOLS client message carrying WM_DELETE_WINDOW, the form a window manager uses for
    // a close click, so the program handles it as its own close.
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(display, window, False, NoEventMask, &event);
    // XSync flushes the event to the server before the display is closed.
    XSync(display, False);
    XCloseDisplay(display);
    return 0;
}
