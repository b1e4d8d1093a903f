// The yardstick for the game's CPU use: the least an SDL2 program can do and
// still show a 640x480 window at the game's pace.  It draws the plainest
// way SDL offers (its software renderer straight onto the window's
// framebuffer, vsync asked for), then clears, presents and sleeps out the
// rest of each 16 ms until Escape or the window's close button.
//
// With --tune it also plays a MIDI file once through SDL_mixer, set up the
// way the kit sets it up (the same Timidity patches, FluidSynth off, the
// same device parameters), since the game must play its level's tune: the
// same loop, plus the synthesizer's thread.
//
//     minimal_sdl [--tune FILE] [caption]
#include <SDL.h>
#include <SDL_mixer.h>

#include <cstdio>
#include <cstring>

namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 480;
constexpr Uint64 kFrameMs = 16;
constexpr const char* kTimidityConfig = "/etc/timidity/freepats.cfg";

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

// Starts `file` playing once; null (with the reason on stderr) if it cannot.
Mix_Music* startTune(const char* file) {
    SDL_SetHint("SDL_MIXER_DISABLE_FLUIDSYNTH", "1");
    Mix_SetTimidityCfg(kTimidityConfig);
    if ((Mix_Init(MIX_INIT_MID) & MIX_INIT_MID) == 0 || SDL_InitSubSystem(SDL_INIT_AUDIO) != 0 ||
        Mix_OpenAudio(MIX_DEFAULT_FREQUENCY, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        std::fprintf(stderr, "minimal_sdl: no sound: %s\n", SDL_GetError());
        return nullptr;
    }
    Mix_AllocateChannels(0);  // the tune alone: no sound effects to mix
    Mix_Music* tune = Mix_LoadMUSType_RW(SDL_RWFromFile(file, "rb"), MUS_MID, 1);
    if (tune == nullptr || Mix_PlayMusic(tune, 1) != 0) {
        std::fprintf(stderr, "minimal_sdl: \"%s\" does not play: %s\n", file, Mix_GetError());
        Mix_FreeMusic(tune);
        return nullptr;
    }
    return tune;
}

}  // namespace

int main(int argc, char** argv) {
    const char* tuneFile = nullptr;
    int next = 1;
    if (argc > 2 && std::strcmp(argv[1], "--tune") == 0) {
        tuneFile = argv[2];
        next = 3;
    }
    const char* caption = argc > next ? argv[next] : "minimal SDL2";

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
    if (renderer == nullptr) std::fprintf(stderr, "minimal_sdl: %s\n", SDL_GetError());
    // A yardstick that should play and plays nothing would flatter the game:
    // then it does not run at all.
    Mix_Music* tune = renderer != nullptr && tuneFile != nullptr ? startTune(tuneFile) : nullptr;
    const bool ready = renderer != nullptr && (tuneFile == nullptr || tune != nullptr);

    Uint64 last = SDL_GetTicks64();
    while (ready && !pumpEvents()) {
        SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
        SDL_RenderClear(renderer);
        SDL_RenderPresent(renderer);
        const Uint64 elapsed = SDL_GetTicks64() - last;
        if (elapsed < kFrameMs) SDL_Delay(static_cast<Uint32>(kFrameMs - elapsed));
        last = SDL_GetTicks64();
    }

    if (tune != nullptr) {
        Mix_HaltMusic();
        Mix_FreeMusic(tune);
    }
    if (tuneFile != nullptr) {
        Mix_CloseAudio();
        Mix_Quit();
    }
    if (renderer != nullptr) SDL_DestroyRenderer(renderer);
    if (window != nullptr) SDL_DestroyWindow(window);
    SDL_Quit();
    return ready ? 0 : 1;
}
