// The SDL2 kit: the frame being drawn, and showing it.
//
// The kit draws in software into a 640x480 picture of its own, which always
// holds the last frame shown.  Drawing operations wait until the frame is
// shown: only then is it known which 20x20 cells of the screen differ from
// the last frame, and only those are drawn again and sent to the window.
#include "kit.h"
#include "sdl_state.h"

#include <SDL_syswm.h>
#include <X11/Xlib.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

namespace kit {

namespace {

constexpr int kCell = FrameDiff::kCell;
constexpr int kColumns = FrameDiff::kColumns;
constexpr int kRows = FrameDiff::kRows;
constexpr int kCells = FrameDiff::kCells;

// Draws one operation into the picture, within its clip rectangle.
void run(SDL_Surface* picture, const DrawCommand& command) {
    if (command.kind == DrawCommand::Kind::Fill) {
        SDL_FillRect(picture, nullptr, SDL_MapRGB(picture->format, 0, 0, 0));
        return;
    }
    SDL_Rect place = command.place;
    SDL_BlitSurface(command.pixels, &command.source, picture, &place);
}

// The changed cells as a few rectangles: the runs along each row, a run
// that repeats one of the row above column for column lengthening that
// one.  rectOf receives, for each changed cell, its rectangle.
void mergeChanged(const std::array<bool, kCells>& dirty, std::vector<SDL_Rect>& rects,
                  std::array<std::uint16_t, kCells>& rectOf) {
    struct Run {
        int k0, k1, rect;
    };
    constexpr int kMostRuns = (kColumns + 1) / 2;
    std::array<Run, kMostRuns> above{};
    std::array<Run, kMostRuns> here{};
    int aboveCount = 0;
    rects.clear();
    for (int r = 0; r < kRows; ++r) {
        int hereCount = 0;
        for (int k = 0; k < kColumns;) {
            if (!dirty[static_cast<std::size_t>(r * kColumns + k)]) {
                ++k;
                continue;
            }
            const int k0 = k;
            while (k < kColumns && dirty[static_cast<std::size_t>(r * kColumns + k)]) ++k;
            int rect = -1;
            for (int a = 0; a < aboveCount; ++a) {
                if (above[static_cast<std::size_t>(a)].k0 == k0 && above[static_cast<std::size_t>(a)].k1 == k) {
                    rect = above[static_cast<std::size_t>(a)].rect;
                }
            }
            if (rect < 0) {
                rect = static_cast<int>(rects.size());
                rects.push_back(SDL_Rect{k0 * kCell, r * kCell, (k - k0) * kCell, 0});
            }
            rects[static_cast<std::size_t>(rect)].h += kCell;
            for (int c = k0; c < k; ++c) rectOf[static_cast<std::size_t>(r * kColumns + c)] = static_cast<std::uint16_t>(rect);
            here[static_cast<std::size_t>(hereCount++)] = Run{k0, k, rect};
        }
        above = here;
        aboveCount = hereCount;
    }
}

// Draws the queued operations into the picture, as little of them as it
// can, and notes in frame.changed what it drew.
void drawFrame(State& kit) {
    FrameDiff& frame = kit.frame;
    SDL_Surface* picture = kit.screen.picture.get();
    const bool erased = !frame.commands.empty() && frame.commands.front().kind == DrawCommand::Kind::Fill;
    frame.changed.clear();

    if (!erased || !frame.shownValid) {
        // Everything, as it comes.
        for (const DrawCommand& command : frame.commands) run(picture, command);
        if (!frame.commands.empty()) frame.changed.push_back(SDL_Rect{0, 0, kScreenWidth, kScreenHeight});
    } else {
        std::array<bool, kCells> dirty{};
        for (std::size_t at = 0; at < dirty.size(); ++at) dirty[at] = frame.drawing[at] != frame.shown[at];
        std::array<std::uint16_t, kCells> rectOf{};
        mergeChanged(dirty, frame.changed, rectOf);
        // Each operation into each changed rectangle it touches, clipped to
        // it, the operations in their order; but nothing under the last one
        // that covers the whole rectangle with opaque pixels (the erase,
        // then the background, for one).
        const auto covers = [](const DrawCommand& command, const SDL_Rect& rect) {
            const SDL_Rect& p = command.place;
            return command.opaque && (command.kind == DrawCommand::Kind::Fill ||
                                      (p.x <= rect.x && p.y <= rect.y && p.x + p.w >= rect.x + rect.w &&
                                       p.y + p.h >= rect.y + rect.h));
        };
        std::array<std::uint32_t, kCells> from{};  // per rectangle: the first operation drawn
        std::array<std::uint32_t, kCells> lastSeen{};  // per rectangle: 1 + the operation last looked at
        const auto eachRectangle = [&](std::size_t index, auto&& visit) {
            const DrawCommand& command = frame.commands[index];
            const auto mark = static_cast<std::uint32_t>(index + 1);
            for (int r = command.r0; r < command.r1; ++r) {
                for (int k = command.k0; k < command.k1; ++k) {
                    const auto at = static_cast<std::size_t>(r * kColumns + k);
                    if (!dirty[at] || lastSeen[rectOf[at]] == mark) continue;
                    lastSeen[rectOf[at]] = mark;
                    visit(command, rectOf[at]);
                }
            }
        };
        const std::size_t count = frame.changed.empty() ? 0 : frame.commands.size();
        for (std::size_t index = 0; index < count; ++index) {
            eachRectangle(index, [&](const DrawCommand& command, std::size_t rect) {
                if (covers(command, frame.changed[rect])) from[rect] = static_cast<std::uint32_t>(index);
            });
        }
        lastSeen.fill(0);
        for (std::size_t index = 0; index < count; ++index) {
            eachRectangle(index, [&](const DrawCommand& command, std::size_t rect) {
                if (index < from[rect]) return;
                SDL_SetClipRect(picture, &frame.changed[rect]);
                run(picture, command);
            });
        }
        SDL_SetClipRect(picture, nullptr);
    }

    // A frame that does not erase first draws over what was there, so what
    // a cell shows is known again only after an erasing frame.
    frame.shown.swap(frame.drawing);
    std::fill(frame.drawing.begin(), frame.drawing.end(), 0);
    frame.shownValid = erased;
    frame.commands.clear();
    frame.keep.clear();
}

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

void queueDraw(State& kit, DrawCommand command, std::shared_ptr<SDL_Surface> keep) {
    FrameDiff& frame = kit.frame;
    const SDL_Rect& p = command.place;
    const int left = std::max(p.x, 0);
    const int top = std::max(p.y, 0);
    const int right = std::min(p.x + p.w, kScreenWidth);
    const int bottom = std::min(p.y + p.h, kScreenHeight);
    if (left < right && top < bottom) {
        command.k0 = static_cast<std::uint8_t>(left / kCell);
        command.k1 = static_cast<std::uint8_t>((right + kCell - 1) / kCell);
        command.r0 = static_cast<std::uint8_t>(top / kCell);
        command.r1 = static_cast<std::uint8_t>((bottom + kCell - 1) / kCell);
    }
    for (int r = command.r0; r < command.r1; ++r) {
        for (int k = command.k0; k < command.k1; ++k) {
            std::uint64_t& hash = frame.drawing[static_cast<std::size_t>(r * kColumns + k)];
            hash = mix(hash, command.id);
        }
    }
    if (keep) frame.keep.push_back(std::move(keep));
    frame.commands.push_back(command);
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

int SelectDrawTarget(int target) {
    kit::State* kit = running();
    if (kit == nullptr) return -1;
    if (target != kBackBuffer) {
        kit::logLine("SelectDrawTarget: unknown target %d", target);
        return -1;
    }
    kit->frame.shownValid = false;
    return 0;
}

int EraseDrawTarget() {
    kit::State* kit = running();
    if (kit == nullptr) return -1;
    kit::FrameDiff& frame = kit->frame;
    // Erasing drops whatever was queued before: none of it would show.
    frame.commands.clear();
    frame.keep.clear();
    kit::DrawCommand fill;
    fill.k1 = kit::FrameDiff::kColumns;
    fill.r1 = kit::FrameDiff::kRows;
    std::fill(frame.drawing.begin(), frame.drawing.end(), kit::mix(0, fill.id));
    frame.commands.push_back(fill);
    return 0;
}

int PresentFrame() {
    kit::State* kit = running();
    if (kit == nullptr) return -1;
    kit::drawFrame(*kit);
    kit::showFrame(*kit);
    return 0;
}
