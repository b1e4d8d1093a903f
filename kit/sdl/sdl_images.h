// Inside of the SDL2 kit: loaded images and the cells of sliced sheets
// (sdl_images.cpp).
#pragma once

#include <SDL.h>

#include <memory>

#include "sdl_owned.h"

namespace kit {

struct State;

// What a drawn image holds once black is made transparent.  Most cells of a
// tile sheet are wholly one or the other; knowing it lets a blit skip the
// blank ones and copy the solid ones without blending, which is most of the
// cost of drawing a frame in software.
enum class Coverage { Blank, Solid, Mixed };

// A loaded image's pixels, 32-bit with alpha, seen twice: blended where black
// lets what is below show, and copied as they are.  Each view keeps its one
// way of drawing: changing a surface's blend mode makes SDL work out its
// copy routine again at the next blit.
struct ImagePixels {
    SurfacePtr blended;  // owns the pixels
    SurfacePtr copied;   // the same pixels
};

// A loaded image or one cell of a sliced sheet.
struct Graph {
    std::shared_ptr<ImagePixels> pixels;
    SDL_Rect source{};
    Coverage coverage = Coverage::Mixed;
};

void startImages(State& kit);

}  // namespace kit
