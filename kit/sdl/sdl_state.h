// Inside of the SDL2 kit: the state one running kit owns, made of each
// concern's own parts (declared in sdl_owned.h, one_copy_lock.h, log_file.h,
// sdl_assets.h, sdl_images.h, sdl_sound.h, sdl_text.h, sdl_frame.h,
// sdl_screen.h, sdl_input.h and sdl_events.h, which this header gathers).
// Only the kit and its own window tests include it.
#pragma once

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "handle_ranges.h"
#include "kit.h"
#include "log_file.h"
#include "one_copy_lock.h"
#include "sdl_assets.h"
#include "sdl_events.h"
#include "sdl_frame.h"
#include "sdl_images.h"
#include "sdl_input.h"
#include "sdl_owned.h"
#include "sdl_screen.h"
#include "sdl_sound.h"
#include "sdl_text.h"

namespace kit {

struct State {
    // Destroyed bottom to top: everything made through a library goes before
    // the library is stopped.
    InstanceGuard instance;
    Started sdl;
    Started ttf;
    Started image;
    Started mixerLibrary;
    Started audioDevice;
    FcConfigPtr fontConfig;

    // The window and its picture (sdl_start.cpp, sdl_present.cpp).
    WindowPtr window;
    Screen screen;
    bool x11 = false;
    void* x11Display = nullptr;      // Display*, kept opaque here
    unsigned long x11Window = 0;     // Window

    // Events and the pointer (sdl_events.cpp, sdl_input.cpp).
    bool closed = false;
    bool focused = true;
    std::chrono::steady_clock::time_point lastFullPump;  // SDL last asked for messages
    int cursorShown = -1;
    Pointer pointer;

    // Images (sdl_images.cpp).
    std::vector<Graph> graphs;

    // Sounds and music (sdl_sound.cpp).
    bool audioOpen = false;
    bool audioDummy = false;
    int mixerChannels = 0;
    std::vector<Sound> sounds;
    // The last tune loaded, kept to play again, and the bytes it plays
    // from; and the last file the synthesizer could not load.
    MusicPtr music;
    std::vector<std::uint8_t> musicBytes;
    std::vector<std::uint8_t> refusedMusic;

    // Text (sdl_text.cpp).
    std::string fontFace;             // as the game named it
    std::string fontFile;
    int fontIndex = 0;
    int fontSize = 16;
    FontPtr font;
    FontPtr edgeFont;
    TextCache texts;

    // The frame being drawn (sdl_changed_cells.cpp).
    FrameDiff frame;

    // Counters for the kit's own tests.
    long fontOpens = 0;
    long textRenders = 0;

    // Sees every event as it comes in, the pointer's among them: goes first.
    std::unique_ptr<EventFilter> eventFilter;
};

// The running kit, or nullptr before StartKit and after ShutdownKit.
State* running();

}  // namespace kit
