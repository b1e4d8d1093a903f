// Inside of the SDL2 kit: the window's picture and how it reaches the
// window (sdl_present.cpp, x11_picture.cpp).
#pragma once

#include <SDL.h>

#include <cstddef>
#include <memory>
#include <string>

#include "kit.h"
#include "sdl_owned.h"

namespace kit {

struct State;

// The picture as an X image of the window's own format, sent to the window
// without SDL (x11_picture.cpp).
struct DirectWindow;
struct DirectWindowDeleter {
    void operator()(DirectWindow* direct) const;
};

// The window's picture.  The kit keeps the last frame shown, whole, and
// sends the window only the rectangles that changed; whenever the window
// loses its pixels (uncovered, shown again, resized) it is sent the whole
// picture again from here, without a frame being drawn.
struct Screen {
    SurfacePtr picture;                    // what the window shows
    // On X, windowed, the rectangles go straight to the window: SDL's own
    // update waits for the server to answer each time.  Otherwise they go
    // through the window's SDL surface.
    std::unique_ptr<DirectWindow, DirectWindowDeleter> direct;
    SDL_Surface* windowSurface = nullptr;  // the window's, as last fetched
    bool resized = false;                  // SDL makes the window a new surface
    bool lost = false;                     // the window must be sent everything
    unsigned long wholeSent = 0;           // the X request that last sent everything
    bool scaled = false;                   // full screen: scaled to fit, whole frames
    SDL_Rect area{0, 0, kScreenWidth, kScreenHeight};  // where the picture lies in the window
};

// The picture put straight into the X window (x11_picture.cpp): nothing
// where the window does not take the picture's pixels as they are.
std::unique_ptr<DirectWindow, DirectWindowDeleter> openDirect(const State& kit);
void sendDirect(const DirectWindow& direct, const SDL_Surface& picture, const SDL_Rect* rects, std::size_t count);
// Whether the server reads the picture from shared memory.
bool sharesMemory(const DirectWindow& direct);
// Ties the picture to the window's image; why not, or "".
std::string attachPicture(DirectWindow& direct, SDL_Surface& picture);

// Showing the frame (sdl_present.cpp).
// Creates the picture and clears the window; on failure, why.
std::string startScreen(State& kit, bool windowed);
// Sends the window the whole picture again, without drawing a frame.
void repaintWindow(State& kit);
// Notes when X tells that part of the window must be drawn again.
void noteExposure(State& kit, const SDL_SysWMmsg& message);
// A point of the window in the picture's pixels (they differ in full screen).
void windowToPicture(const Screen& screen, int windowX, int windowY, int& x, int& y);

}  // namespace kit
