// The SDL2 kit: the frame being drawn, kept as a list of operations until it
// is shown, and the screen cells it changes.
//
// Each cell of the screen folds the operations that touch it into one
// hash as they are queued.  A frame that starts by erasing draws, into the
// picture that still holds the last frame, only the cells whose hash differs
// from the last frame's; the changed cells, merged into a few rectangles,
// are what the window is sent.
#include "kit.h"
#include "sdl_state.h"

#include <algorithm>
#include <array>

namespace kit {
namespace {

constexpr int kCell = FrameDiff::kCell;
constexpr int kColumns = FrameDiff::kColumns;
constexpr int kRows = FrameDiff::kRows;
constexpr int kCells = FrameDiff::kCells;
static_assert(kColumns * kCell == kScreenWidth && kRows * kCell == kScreenHeight, "the cells tile the picture");
static_assert(kColumns < 256 && kRows < 256, "a DrawCommand holds its cells' numbers in bytes");

// Per rectangle of changed cells: an operation's index, or a mark.
using PerRectangle = std::array<std::uint32_t, kCells>;

// The cells that differ from the last frame shown, and the rectangle each
// of them was merged into.
struct ChangedCells {
    std::array<bool, kCells> dirty{};
    std::array<std::uint16_t, kCells> rectOf{};
};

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
            if (!dirty[r * kColumns + k]) {
                ++k;
                continue;
            }
            const int k0 = k;
            while (k < kColumns && dirty[r * kColumns + k]) ++k;
            int rect = -1;
            for (int a = 0; a < aboveCount; ++a) {
                if (above[a].k0 == k0 && above[a].k1 == k) {
                    rect = above[a].rect;
                }
            }
            if (rect < 0) {
                rect = static_cast<int>(rects.size());
                rects.push_back(SDL_Rect{k0 * kCell, r * kCell, (k - k0) * kCell, 0});
            }
            rects[rect].h += kCell;
            for (int c = k0; c < k; ++c) rectOf[r * kColumns + c] = static_cast<std::uint16_t>(rect);
            here[hereCount++] = Run{k0, k, rect};
        }
        above = here;
        aboveCount = hereCount;
    }
}

// Whether an operation hides, with opaque pixels, all of a rectangle.
bool covers(const DrawCommand& command, const SDL_Rect& rect) {
    const SDL_Rect& p = command.place;
    return command.opaque && (command.kind == DrawCommand::Kind::Fill ||
                              (p.x <= rect.x && p.y <= rect.y && p.x + p.w >= rect.x + rect.w &&
                               p.y + p.h >= rect.y + rect.h));
}

// Calls visit(rect) once for each rectangle of changed cells that the
// operation at `index` touches.  lastSeen keeps, per rectangle, 1 + the
// index of the operation that visited it last.
template <class Visit>
void eachChangedRectangle(const FrameDiff& frame, std::size_t index, const ChangedCells& changed,
                          PerRectangle& lastSeen, Visit&& visit) {
    const DrawCommand& command = frame.commands[index];
    const auto mark = static_cast<std::uint32_t>(index + 1);
    for (int r = command.r0; r < command.r1; ++r) {
        for (int k = command.k0; k < command.k1; ++k) {
            const int at = r * kColumns + k;
            const std::size_t rect = changed.rectOf[at];
            if (!changed.dirty[at] || lastSeen[rect] == mark) continue;
            lastSeen[rect] = mark;
            visit(rect);
        }
    }
}

// Per rectangle, the first operation that shows in it: nothing under the
// last one that covers it whole (the erase, then the background, for one).
PerRectangle firstShown(const FrameDiff& frame, const ChangedCells& changed) {
    PerRectangle from{};
    PerRectangle lastSeen{};
    for (std::size_t index = 0; index < frame.commands.size(); ++index) {
        eachChangedRectangle(frame, index, changed, lastSeen, [&](std::size_t rect) {
            if (covers(frame.commands[index], frame.changed[rect])) from[rect] = static_cast<std::uint32_t>(index);
        });
    }
    return from;
}

// Every operation, as it comes, and the whole picture changed.
void drawEverything(FrameDiff& frame, SDL_Surface* picture) {
    for (const DrawCommand& command : frame.commands) run(picture, command);
    if (!frame.commands.empty()) frame.changed.push_back(SDL_Rect{0, 0, kScreenWidth, kScreenHeight});
}

// Only the cells that differ from the last frame shown: each operation into
// each changed rectangle it touches, clipped to it, the operations in their
// order, from the first that shows there.
void drawChangedCells(FrameDiff& frame, SDL_Surface* picture) {
    ChangedCells changed;
    for (std::size_t at = 0; at < changed.dirty.size(); ++at) {
        changed.dirty[at] = frame.drawing[at] != frame.shown[at];
    }
    mergeChanged(changed.dirty, frame.changed, changed.rectOf);
    if (frame.changed.empty()) return;
    const PerRectangle from = firstShown(frame, changed);
    PerRectangle lastSeen{};
    for (std::size_t index = 0; index < frame.commands.size(); ++index) {
        eachChangedRectangle(frame, index, changed, lastSeen, [&](std::size_t rect) {
            if (index < from[rect]) return;
            SDL_SetClipRect(picture, &frame.changed[rect]);
            run(picture, frame.commands[index]);
        });
    }
    SDL_SetClipRect(picture, nullptr);
}

// What the frame drew becomes what the screen shows; the next frame starts
// empty.  A frame that does not erase first draws over what was there, so
// what a cell shows is known again only after an erasing frame.
void endFrame(FrameDiff& frame, bool erased) {
    frame.shown.swap(frame.drawing);
    std::fill(frame.drawing.begin(), frame.drawing.end(), 0);
    frame.shownValid = erased;
    frame.commands.clear();
    frame.keep.clear();
}

}  // namespace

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
            std::uint64_t& hash = frame.drawing[r * kColumns + k];
            hash = mix(hash, command.id);
        }
    }
    if (keep) frame.keep.push_back(std::move(keep));
    frame.commands.push_back(command);
}

void drawFrame(State& kit) {
    FrameDiff& frame = kit.frame;
    SDL_Surface* picture = kit.screen.picture.get();
    const bool erased = !frame.commands.empty() && frame.commands.front().kind == DrawCommand::Kind::Fill;
    frame.changed.clear();
    if (erased && frame.shownValid) {
        drawChangedCells(frame, picture);
    } else {
        drawEverything(frame, picture);
    }
    endFrame(frame, erased);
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
