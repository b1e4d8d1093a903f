// The yardstick for the game's CPU use: the least an SDL2 program can do and
// still show a 640x480 window at the game's pace.  It draws the plainest
// way SDL offers (its software renderer straight onto the window's
// framebuffer, vsync asked for), then clears, presents and sleeps out the
// rest of each 16 ms until Escape or the window's close button.
//
//     minimal_sdl [caption]
#include <SDL.h>

#include <cstdio>

namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 480;
constexpr Uint64 kFrameMs = 16;

// True once the program is asked to end.
bool pumpEvents() {
    SDL_Event event;
    bool quit = false;
    while (SDL_PollEvent(&event) != 0) {
        if (event.type == SDL_QUIT) quit = true;
        if (event.type == SDL_KEYDOWN && event.key.keysym.scancode == SDL_SCANCODE_ESCAPE) quit = true;
    }
    return quit;
}

}  // namespace

int main(int argc, char** argv) {
    const char* caption = argc > 1 ? argv[1] : "minimal SDL2";

    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER) != 0) {
        std::fprintf(stderr, "minimal_sdl: %s\n", SDL_GetError());
        return 1;
    }
    SDL_Window* window = SDL_CreateWindow(caption, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, kWidth,
                                          kHeight, SDL_WINDOW_SHOWN);
    SDL_Renderer* renderer = nullptr;
    if (window != nullptr) {
        renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE | SDL_RENDERER_PRESENTVSYNC);
        if (renderer == nullptr) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    }
    if (renderer == nullptr) {
        std::fprintf(stderr, "minimal_sdl: %s\n", SDL_GetError());
        if (window != nullptr) SDL_DestroyWindow(window);
        SDL_Quit();
        return 1;
    }

    Uint64 last = SDL_GetTicks64();
    while (!pumpEvents()) {
        SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
        SDL_RenderClear(renderer);
        SDL_RenderPresent(renderer);
        const Uint64 elapsed = SDL_GetTicks64() - last;
        if (elapsed < kFrameMs) SDL_Delay(static_cast<Uint32>(kFrameMs - elapsed));
        last = SDL_GetTicks64();
    }

    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
