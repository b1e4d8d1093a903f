// Inside of the SDL2 kit: the pointer and the keys (sdl_input.cpp).
#pragma once

#include <SDL.h>

namespace kit {

struct State;

// What the kit knows of the pointer (sdl_input.cpp).
struct Pointer {
    // From the window's events: while the pointer is inside our window, the
    // server reports each move and button to us.
    bool inside = false;
    bool known = false;    // x, y and buttons are exact, once asked after entering
    int x = 0;             // window pixels
    int y = 0;
    unsigned buttons = 0;  // bit 0 left, bit 1 right, bit 2 middle
    int inputExtension = -1;  // X's input extension, which reports the moves
    // Read since the last message pump: the reads of one frame share it.
    bool read = false;
    int readX = 0;
    int readY = 0;
    unsigned readButtons = 0;
};

void startInput(State& kit);
// Follows the pointer in the X events of our window (sdl_input.cpp).
void trackPointer(State& kit, const SDL_SysWMmsg& message);

}  // namespace kit
