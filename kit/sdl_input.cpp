// The SDL2 kit: mouse and keyboard state.
#include "kit.h"
#include "sdl_scan_codes.h"
#include "sdl_state.h"

#include <X11/Xlib.h>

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

// The pointer as the game reads it: asked once per message pump, so that
// the reads of one frame agree and cost one round trip.
bool readPointer(State& kit) {
    Pointer& pointer = kit.pointer;
    if (!pointer.read) pointer.read = queryPointer(kit, pointer.x, pointer.y, pointer.buttons);
    return pointer.read;
}

}  // namespace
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
    const SDL_Scancode code = kit::kScanTable[static_cast<std::size_t>(scanCode)];
    if (code == SDL_SCANCODE_UNKNOWN) return 0;
    // Keys typed at another window can still reach ours while the pointer
    // is over it; only the active window hears the keyboard.
    if (SDL_GetKeyboardFocus() != kit->window.get()) return 0;
    const Uint8* keys = SDL_GetKeyboardState(nullptr);
    return keys[code] != 0 ? 1 : 0;
}
