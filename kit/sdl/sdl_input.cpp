// The SDL2 kit: mouse and keyboard state.
#include "kit.h"
#include "sdl_scan_codes.h"
#include "sdl_state.h"

#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/extensions/XInput2.h>

#include <cmath>

namespace kit {
namespace {

unsigned buttonBits(unsigned mask) {
    unsigned buttons = 0;
    if ((mask & Button1Mask) != 0) buttons |= 1u;
    if ((mask & Button3Mask) != 0) buttons |= 2u;
    if ((mask & Button2Mask) != 0) buttons |= 4u;
    return buttons;
}

// Pointer position relative to the window's client area and the buttons,
// straight from the server: SDL's own mouse state is clamped to the window
// and goes stale outside it.
bool queryPointer(State& kit, int& x, int& y, unsigned& buttons) {
    if (kit.x11) {
        ::Window root = 0;
        ::Window child = 0;
        int rootX = 0;
        int rootY = 0;
        unsigned mask = 0;
        if (XQueryPointer(static_cast<Display*>(kit.x11Display), kit.x11Window, &root, &child, &rootX, &rootY,
                          &x, &y, &mask) == True) {
            buttons = buttonBits(mask);
            return true;
        }
        return false;
    }
    int globalX = 0;
    int globalY = 0;
    const Uint32 state = SDL_GetGlobalMouseState(&globalX, &globalY);
    int windowX = 0;
    int windowY = 0;
    SDL_GetWindowPosition(kit.window.get(), &windowX, &windowY);
    x = globalX - windowX;
    y = globalY - windowY;
    buttons = 0;
    if ((state & SDL_BUTTON_LMASK) != 0) buttons |= 1u;
    if ((state & SDL_BUTTON_RMASK) != 0) buttons |= 2u;
    if ((state & SDL_BUTTON_MMASK) != 0) buttons |= 4u;
    return true;
}

// The pointer as the game reads it, taken once per message pump so that
// the reads of one frame agree.  Inside our window, once known, the
// window's events tell where it is and which buttons are down, as long as
// none waits unread; otherwise the server is asked, a round trip.
bool readPointer(State& kit) {
    Pointer& pointer = kit.pointer;
    if (pointer.read) return true;
    if (pointer.known && XEventsQueued(static_cast<Display*>(kit.x11Display), QueuedAfterReading) == 0) {
        pointer.readX = pointer.x;
        pointer.readY = pointer.y;
        pointer.readButtons = pointer.buttons;
    } else {
        if (!queryPointer(kit, pointer.readX, pointer.readY, pointer.readButtons)) return false;
        // From now on the events keep it exact: those still unread are
        // older, and the last of them says what the server said.
        pointer.x = pointer.readX;
        pointer.y = pointer.readY;
        pointer.buttons = pointer.readButtons;
        pointer.known = pointer.inside;
    }
    pointer.read = true;
    return true;
}

void notePointer(Pointer& pointer, int x, int y, unsigned mask) {
    pointer.x = x;
    pointer.y = y;
    pointer.buttons = buttonBits(mask);
}

}  // namespace

// From the moment the pointer enters our window until it leaves, the
// server reports each move and each button to us, with the position and the
// buttons held; while a button pressed in our window is down, every move
// is ours, inside the window or out.  When another program grabs the
// pointer, we are told it left.  The moves come as the input extension's
// events where SDL has asked for those.
void trackPointer(State& kit, const SDL_SysWMmsg& message) {
    if (message.subsystem != SDL_SYSWM_X11) return;
    const XEvent& event = message.msg.x11.event;
    Pointer& pointer = kit.pointer;
    if (event.type == GenericEvent) {
        const XGenericEventCookie& cookie = event.xcookie;
        if (cookie.extension != pointer.inputExtension || cookie.evtype != XI_Motion || cookie.data == nullptr) return;
        const auto& motion = *static_cast<const XIDeviceEvent*>(cookie.data);
        if (motion.event != kit.x11Window) return;
        unsigned mask = 0;
        for (int button = 1; button <= 3; ++button) {
            if (motion.buttons.mask_len > 0 && XIMaskIsSet(motion.buttons.mask, button)) mask |= Button1Mask << (button - 1);
        }
        notePointer(pointer, static_cast<int>(std::floor(motion.event_x)), static_cast<int>(std::floor(motion.event_y)),
                    mask);
        return;
    }
    if (event.xany.window != kit.x11Window) return;
    switch (event.type) {
        case EnterNotify:
            pointer.inside = true;
            pointer.known = false;  // the buttons may have gone down elsewhere: ask once
            break;
        case LeaveNotify:
            pointer.inside = false;
            pointer.known = false;
            break;
        case MotionNotify: notePointer(pointer, event.xmotion.x, event.xmotion.y, event.xmotion.state); break;
        case ButtonPress:
        case ButtonRelease: {
            // The state is the one from before this button went down or up.
            const unsigned button = event.xbutton.button;
            const unsigned changed = button >= Button1 && button <= Button3 ? Button1Mask << (button - Button1) : 0u;
            const unsigned mask = event.type == ButtonPress ? (event.xbutton.state | changed)
                                                            : (event.xbutton.state & ~changed);
            notePointer(pointer, event.xbutton.x, event.xbutton.y, mask);
            break;
        }
        default: break;
    }
}

void startInput(State& kit) {
    if (!kit.x11) return;
    int event = 0;
    int error = 0;
    if (XQueryExtension(static_cast<Display*>(kit.x11Display), "XInputExtension", &kit.pointer.inputExtension, &event,
                        &error) == False) {
        kit.pointer.inputExtension = -1;
    }
}

}  // namespace kit

using kit::running;

int ReadMouseButtons() {
    kit::State* kit = running();
    if (kit == nullptr) return -1;
    if (!kit::readPointer(*kit)) return 0;
    return static_cast<int>(kit->pointer.buttons);
}

int ReadMousePosition(int* x, int* y) {
    kit::State* kit = running();
    if (kit == nullptr || x == nullptr || y == nullptr) return -1;
    if (!kit::readPointer(*kit)) return -1;
    // Full screen scales 640x480 up; the game thinks in its own pixels.
    kit::windowToPicture(kit->screen, kit->pointer.x, kit->pointer.y, *x, *y);
    return 0;
}

int SetCursorVisible(int visible) {
    kit::State* kit = running();
    if (kit == nullptr) return -1;
    const int shown = visible != 0 ? 1 : 0;
    if (kit->cursorShown != shown) {
        SDL_ShowCursor(shown != 0 ? SDL_ENABLE : SDL_DISABLE);
        kit->cursorShown = shown;
    }
    return 0;
}

int TestKeyDown(int scanCode) {
    kit::State* kit = running();
    if (kit == nullptr) return -1;
    if (scanCode < 0 || scanCode >= static_cast<int>(kit::kScanTable.size())) return 0;
    const SDL_Scancode code = kit::kScanTable[scanCode];
    if (code == SDL_SCANCODE_UNKNOWN) return 0;
    // Keys typed at another window can still reach ours while the pointer
    // is over it; only the active window hears the keyboard.
    if (SDL_GetKeyboardFocus() != kit->window.get()) return 0;
    const Uint8* keys = SDL_GetKeyboardState(nullptr);
    return keys[code] != 0 ? 1 : 0;
}
