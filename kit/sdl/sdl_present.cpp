// The SDL2 kit: showing the frame in the window.
//
// The kit draws in software into a picture of its own, which always holds
// the last frame shown (sdl_changed_cells.cpp draws into it only the cells
// that changed), and sends the window only the rectangles that changed, or
// the whole picture when the window has lost its pixels.
#include "kit.h"
#include "sdl_state.h"

#include <SDL_syswm.h>
#include <X11/Xlib.h>

#include <algorithm>
#include <cmath>

namespace kit {

namespace {

// Where the picture lies in a window surface of that size: 1:1 at the top
// left, or, in full screen, scaled up as far as it fits and centred.
SDL_Rect areaIn(const Screen& screen, const SDL_Surface& window) {
    if (!screen.scaled) return SDL_Rect{0, 0, kScreenWidth, kScreenHeight};
    const double scale =
        std::min(window.w / static_cast<double>(kScreenWidth), window.h / static_cast<double>(kScreenHeight));
    const int w = static_cast<int>(kScreenWidth * scale);
    const int h = static_cast<int>(kScreenHeight * scale);
    return SDL_Rect{(window.w - w) / 2, (window.h - h) / 2, w, h};
}

// Sends the window the whole picture through its SDL surface.
void sendWholeSurface(State& kit, SDL_Surface* window) {
    Screen& screen = kit.screen;
    if (window != screen.windowSurface || screen.resized) {
        // A new surface holds nothing yet.
        screen.windowSurface = window;
        screen.resized = false;
        screen.area = areaIn(screen, *window);
        if (window->w > screen.area.w || window->h > screen.area.h) {
            SDL_FillRect(window, nullptr, SDL_MapRGB(window->format, 0, 0, 0));
        }
    }
    SDL_Rect area = screen.area;
    if (screen.scaled) {
        SDL_BlitScaled(screen.picture.get(), nullptr, window, &area);
    } else {
        SDL_BlitSurface(screen.picture.get(), nullptr, window, &area);
    }
    SDL_UpdateWindowSurface(kit.window.get());
}

// Sends the window what the last drawn frame changed through its SDL
// surface; full screen sends the whole picture, scaled.
void showThroughSurface(State& kit) {
    Screen& screen = kit.screen;
    const std::vector<SDL_Rect>& changed = kit.frame.changed;
    // Fetched each frame: SDL makes the window a new surface when its size
    // changes.
    SDL_Surface* window = SDL_GetWindowSurface(kit.window.get());
    if (window == nullptr) {
        logOnce(std::string("PresentFrame: the window has no surface: ") + SDL_GetError());
        return;
    }
    if (window != screen.windowSurface || screen.resized || screen.lost || (screen.scaled && !changed.empty())) {
        sendWholeSurface(kit, window);
        screen.lost = false;
        return;
    }
    if (changed.empty()) return;
    for (const SDL_Rect& rect : changed) {
        SDL_Rect to = rect;
        SDL_BlitSurface(screen.picture.get(), &rect, window, &to);
    }
    SDL_UpdateWindowSurfaceRects(kit.window.get(), changed.data(), static_cast<int>(changed.size()));
}

// Sends the window what the last drawn frame changed: nothing when nothing
// did.
void showFrame(State& kit) {
    Screen& screen = kit.screen;
    if (!screen.direct) {
        showThroughSurface(kit);
        return;
    }
    if (screen.lost) {
        repaintWindow(kit);
    } else {
        sendDirect(*screen.direct, *screen.picture, kit.frame.changed.data(), kit.frame.changed.size());
    }
}

}  // namespace

std::string startScreen(State& kit, bool windowed) {
    Screen& screen = kit.screen;
    screen.scaled = !windowed;
    screen.direct = openDirect(kit);
    SDL_Surface* window = nullptr;
    Uint32 format = SDL_PIXELFORMAT_RGB888;
    if (!screen.direct) {
        window = SDL_GetWindowSurface(kit.window.get());
        if (window == nullptr) return std::string("the window has no surface to draw on: ") + SDL_GetError();
        // In the window's own format, so that sending the picture is a copy.
        if (window->format->BytesPerPixel == 4) format = window->format->format;
    }
    screen.picture.reset(SDL_CreateRGBSurfaceWithFormat(0, kScreenWidth, kScreenHeight, 32, format));
    if (!screen.picture) return std::string("no memory for the picture: ") + SDL_GetError();
    if (screen.direct) {
        const std::string refused = attachPicture(*screen.direct, *screen.picture);
        if (!refused.empty()) return refused;
    }
    SDL_SetSurfaceBlendMode(screen.picture.get(), SDL_BLENDMODE_NONE);
    SDL_FillRect(screen.picture.get(), nullptr, SDL_MapRGB(screen.picture->format, 0, 0, 0));
    logLine("drawing in software; %s; frames are not tied to the display's retrace",
            screen.scaled                            ? "the picture scaled to the screen"
            : !screen.direct                         ? "the changed parts sent through the window's surface"
            : sharesMemory(*screen.direct)           ? "the changed parts put straight into the window from shared memory"
                                                     : "the changed parts put straight into the window");
    screen.lost = true;
    repaintWindow(kit);
    return "";
}

void repaintWindow(State& kit) {
    Screen& screen = kit.screen;
    if (!screen.picture) return;  // nothing drawn yet: the start clears the window
    if (screen.direct) {
        // An exposure the server reported before this request is answered
        // by it.
        screen.wholeSent = NextRequest(static_cast<Display*>(kit.x11Display));   // the window's own connection
        const SDL_Rect whole{0, 0, kScreenWidth, kScreenHeight};
        sendDirect(*screen.direct, *screen.picture, &whole, 1);
    } else {
        // The surface at hand serves unless SDL has made a new one.
        SDL_Surface* window = screen.resized || screen.windowSurface == nullptr
                                  ? SDL_GetWindowSurface(kit.window.get())
                                  : screen.windowSurface;
        if (window == nullptr) return;
        sendWholeSurface(kit, window);
    }
    screen.lost = false;
}

void noteExposure(State& kit, const SDL_SysWMmsg& message) {
    if (message.subsystem != SDL_SYSWM_X11 || !kit.screen.direct) return;
    const XEvent& event = message.msg.x11.event;
    // The serial is that of the last request the server had handled: an
    // exposure from before the whole picture was last sent needs nothing.
    if (event.type == Expose && event.xexpose.window == kit.x11Window && event.xexpose.serial >= kit.screen.wholeSent) {
        kit.screen.lost = true;
    }
}

void windowToPicture(const Screen& screen, int windowX, int windowY, int& x, int& y) {
    const SDL_Rect& area = screen.area;
    x = static_cast<int>(std::floor((windowX - area.x) * static_cast<double>(kScreenWidth) / area.w));
    y = static_cast<int>(std::floor((windowY - area.y) * static_cast<double>(kScreenHeight) / area.h));
}

}  // namespace kit

using kit::running;

int PresentFrame() {
    kit::State* kit = running();
    if (kit == nullptr) return -1;
    kit::drawFrame(*kit);
    kit::showFrame(*kit);
    return 0;
}
