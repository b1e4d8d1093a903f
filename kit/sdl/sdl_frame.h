// Inside of the SDL2 kit: the frame being drawn, kept as operations until
// it is shown, and drawn again only where it changed (sdl_changed_cells.cpp).
#pragma once

#include <SDL.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "kit.h"

namespace kit {

struct State;

// Folds a value into a 64-bit hash: equal operations get equal ids.
constexpr std::uint64_t mix(std::uint64_t hash, std::uint64_t value) {
    value += 0x9e3779b97f4a7c15ULL;
    value = (value ^ (value >> 30)) * 0xbf58476d1ce4e5b9ULL;
    value = (value ^ (value >> 27)) * 0x94d049bb133111ebULL;
    value ^= value >> 31;
    return (hash ^ value) * 0x100000001b3ULL;
}

// One drawing operation of the frame being drawn.  Drawing waits until the
// frame is shown: only then is it known which parts of the screen differ
// from the last frame shown.
struct DrawCommand {
    enum class Kind : std::uint8_t { Fill, Copy };
    Kind kind = Kind::Fill;
    bool opaque = true;  // hides whatever is under it
    // The screen cells it touches: columns [k0, k1), rows [r0, r1).
    std::uint8_t k0 = 0, k1 = 0, r0 = 0, r1 = 0;
    SDL_Surface* pixels = nullptr;  // copied with its own blend mode
    SDL_Rect source{};
    SDL_Rect place{};
    std::uint64_t id = 0;  // equal ids draw equal pixels
};

// The frame being drawn and what each cell of the screen showed when
// the last frame was shown.  A frame that starts by erasing the whole target
// and draws, cell by cell, the same operations as the last one leaves those
// cells as they are, so only the cells that differ are drawn again.
struct FrameDiff {
    static constexpr int kCell = kScreenCell;
    static constexpr int kColumns = kScreenWidth / kCell;
    static constexpr int kRows = kScreenHeight / kCell;
    static constexpr int kCells = kColumns * kRows;
    std::vector<DrawCommand> commands;
    std::vector<std::shared_ptr<SDL_Surface>> keep;  // texts' pixels, held until drawn
    // Each cell's operations folded into one hash, as they are queued.
    std::vector<std::uint64_t> drawing = std::vector<std::uint64_t>(kCells);
    std::vector<std::uint64_t> shown = std::vector<std::uint64_t>(kCells);
    bool shownValid = false;  // false: draw everything next time
    // What the last frame drew anew, in screen pixels: the rectangles the
    // window is sent.
    std::vector<SDL_Rect> changed;
};

// The frame being drawn (sdl_changed_cells.cpp).
// Adds an operation to the frame; keep holds its pixels until it is drawn.
void queueDraw(State& kit, DrawCommand command, std::shared_ptr<SDL_Surface> keep = nullptr);
// Draws the queued operations into the picture, as little of them as it
// can, and notes in frame.changed what it drew.
void drawFrame(State& kit);

}  // namespace kit
