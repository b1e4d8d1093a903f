// Inside of the SDL2 kit: owners of the C objects and the started libraries
// it holds, each released when its owner goes (file descriptors: unique_fd.h).
#pragma once

#include <SDL.h>
#include <SDL_mixer.h>
#include <SDL_ttf.h>
#include <fontconfig/fontconfig.h>

#include <memory>

namespace kit {

// --- owning pointers for the C objects we hold ---
struct WindowDeleter { void operator()(SDL_Window* w) const { SDL_DestroyWindow(w); } };
struct SurfaceDeleter { void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); } };
struct ChunkDeleter { void operator()(Mix_Chunk* c) const { Mix_FreeChunk(c); } };
struct MusicDeleter { void operator()(Mix_Music* m) const { Mix_FreeMusic(m); } };
struct FontDeleter { void operator()(TTF_Font* f) const { TTF_CloseFont(f); } };
struct FcConfigDeleter { void operator()(FcConfig* c) const { FcConfigDestroy(c); } };

using WindowPtr = std::unique_ptr<SDL_Window, WindowDeleter>;
using SurfacePtr = std::unique_ptr<SDL_Surface, SurfaceDeleter>;
using ChunkPtr = std::unique_ptr<Mix_Chunk, ChunkDeleter>;
using MusicPtr = std::unique_ptr<Mix_Music, MusicDeleter>;
using FontPtr = std::unique_ptr<TTF_Font, FontDeleter>;
using FcConfigPtr = std::unique_ptr<FcConfig, FcConfigDeleter>;

// An SDL subsystem (or companion library) that was started and must be
// stopped again; the stop runs when the owner is destroyed.
class Started {
public:
    Started() = default;
    explicit Started(void (*stop)()) : stop_(stop) {}
    Started(Started&& other) noexcept : stop_(other.stop_) { other.stop_ = nullptr; }
    Started& operator=(Started&& other) noexcept {
        if (this != &other) {
            reset();
            stop_ = other.stop_;
            other.stop_ = nullptr;
        }
        return *this;
    }
    Started(const Started&) = delete;
    Started& operator=(const Started&) = delete;
    ~Started() { reset(); }
    void reset() {
        if (stop_ != nullptr) stop_();
        stop_ = nullptr;
    }
    explicit operator bool() const { return stop_ != nullptr; }

private:
    void (*stop_)() = nullptr;
};

}  // namespace kit
