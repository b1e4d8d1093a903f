// The SDL2 kit: the settings made before the start, StartKit and
// ShutdownKit, and the kit's extra calls for the platform start-up and the
// kit's tests.
#include "kit.h"
#include "sdl_platform.h"
#include "sdl_state.h"

#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace kit {
namespace {

std::unique_ptr<State> gKit;

// Settings made before StartKit.
bool gWindowed = false;
std::string gCaption;
const unsigned char* gIcon = nullptr;
std::size_t gIconSize = 0;

constexpr int kDisplayAttempts = 5;

bool headlessAllowed() {
    const char* allow = std::getenv("KIT_ALLOW_HEADLESS_VIDEO");
    return allow != nullptr && std::strcmp(allow, "1") == 0;
}

bool isHeadlessDriver(const char* driver) {
    return driver == nullptr || std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0 ||
           std::strcmp(driver, "evdev") == 0;
}

// The libraries under SDL look for services that a plain X session may not
// have, and make noise or start programs when they are missing: the game
// itself starts no other program and keeps the terminal quiet.
void keepLibrariesQuiet() {
    // Without a session bus address, the D-Bus library would launch a bus
    // of its own (a program) the first time SDL asks for one.
    if (std::getenv("DBUS_SESSION_BUS_ADDRESS") == nullptr) setenv("DBUS_SESSION_BUS_ADDRESS", "disabled:", 1);
    // The kit reads the pointer and checks the display through X: ask for
    // X alone, so that a Wayland library is not asked for a compositor that
    // is not there (SDL_VIDEODRIVER still decides, where it is set).
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
}

void setWindowIcon(State& kit) {
    if (gIcon == nullptr || gIconSize == 0) return;
    SDL_RWops* stream = SDL_RWFromConstMem(gIcon, static_cast<int>(gIconSize));
    SurfacePtr icon(stream != nullptr ? SDL_LoadBMP_RW(stream, 1) : nullptr);
    if (!icon) {
        logLine("StartKit: the program's icon did not load: %s", SDL_GetError());
        return;
    }
    SDL_SetWindowIcon(kit.window.get(), icon.get());
    logLine("window icon %dx%d", icon->w, icon->h);
}

// Why the last start failed, as the log says it.
std::string gFailure;

std::unique_ptr<State> fail(const std::string& reason) {
    gFailure = reason;
    logLine("StartKit: %s", reason.c_str());
    return nullptr;
}

// Takes the one running copy for this caption and opens the log: anew, or,
// beside a running copy, added to its log.  Why not, or "".
std::string takeOneCopy(State& kit) {
    std::string error;
    switch (kit.instance.take(gCaption, error)) {
        case InstanceGuard::Result::Taken:
            openLog(true);
            logLine("StartKit: one copy: holding %s", kit.instance.path().c_str());
            return "";
        case InstanceGuard::Result::Busy:
            // The copy that runs owns the log; add to it, do not wipe it.
            openLog(false);
            return "\"" + gCaption + "\" is already running on this desktop; this copy stops";
        case InstanceGuard::Result::NoDisplay:
            openLog(true);
            return headlessAllowed() ? "" : error;
        case InstanceGuard::Result::Failed:
            openLog(true);
            return "cannot check for a running copy of \"" + gCaption + "\": " + error;
    }
    return "";
}

// Starts SDL's video on a display that shows windows.  Why not, or "".
std::string startVideo(State& kit) {
    // The window's own framebuffer, drawn in software: going through GL
    // costs far more CPU and start-up time for our small sprites.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    // A display can refuse a connection for a moment (an X server drops
    // newcomers while it resets after its last client left), and SDL then
    // quietly picks its invisible window.  With a display named, try again
    // a few times before calling it missing.
    const bool displayNamed = std::getenv("DISPLAY") != nullptr;
    const char* driver = nullptr;
    for (int attempt = 1;; ++attempt) {
        if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER) != 0) {
            return std::string("no display, video did not start: ") + SDL_GetError();
        }
        kit.sdl = Started(SDL_Quit);
        driver = SDL_GetCurrentVideoDriver();
        if (!isHeadlessDriver(driver) || headlessAllowed()) break;
        kit.sdl.reset();
        if (!displayNamed || attempt == kDisplayAttempts) {
            // A game nobody can see has not started.
            return std::string("no display (video driver \"") + (driver != nullptr ? driver : "none") + "\")";
        }
        logLine("StartKit: the display did not answer, trying again");
        SDL_Delay(static_cast<Uint32>(20 * attempt));
    }
    logLine("video driver %s", driver);
    return "";
}

// Opens the window, with the program's icon.  Why not, or "".
std::string openWindow(State& kit) {
    // A desktop that cannot hold the whole picture cannot show the game.
    SDL_DisplayMode desktop;
    if (SDL_GetDesktopDisplayMode(0, &desktop) == 0 && (desktop.w < kScreenWidth || desktop.h < kScreenHeight)) {
        return "the desktop (" + std::to_string(desktop.w) + "x" + std::to_string(desktop.h) +
               ") is smaller than the game's " + std::to_string(kScreenWidth) + "x" + std::to_string(kScreenHeight);
    }
    Uint32 flags = SDL_WINDOW_SHOWN;
    if (!gWindowed) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    kit.window.reset(SDL_CreateWindow(gCaption.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                      kScreenWidth, kScreenHeight, flags));
    if (!kit.window) return std::string("the window did not open: ") + SDL_GetError();
    setWindowIcon(kit);
    return "";
}

// Builds a whole kit or nothing: on any failure the half-built state is
// dropped, which undoes what was started.
std::unique_ptr<State> start() {
    watchDisplayConnection();
    keepLibrariesQuiet();
    auto kit = std::make_unique<State>();

    if (const std::string why = takeOneCopy(*kit); !why.empty()) return fail(why);
    logLine("StartKit: \"%s\", %s", gCaption.c_str(), gWindowed ? "windowed" : "full screen");
    if (const std::string why = startVideo(*kit); !why.empty()) return fail(why);
    if (const std::string why = openWindow(*kit); !why.empty()) return fail(why);

    findX11Window(*kit);
    startInput(*kit);
    watchWindowEvents(*kit);

    // The kit draws in software into a picture of its own and sends the
    // window only what changed; nothing waits for the display's retrace, so
    // frames are paced by the game's own timing alone.
    if (const std::string why = startScreen(*kit, gWindowed); !why.empty()) return fail(why);

    if (SDL_WasInit(SDL_INIT_EVENTS) == 0) return fail("input did not start");

    startImages(*kit);
    startText(*kit);
    startSound(*kit);
    pumpEvents(*kit);
    logLine("StartKit: ready");
    return kit;
}

// The kit's own word on the terminal when the start fails: the program,
// the reason as the log gives it, and where the log is.
void tellTheUser() {
    std::string log = "Log.txt";
    if (char* folder = getcwd(nullptr, 0)) {
        log = std::string(folder) + "/Log.txt";
        std::free(folder);
    }
    std::fprintf(stderr, "%s: %s (see %s)\n", program_invocation_short_name, gFailure.c_str(), log.c_str());
}

}  // namespace

State* running() { return gKit.get(); }

}  // namespace kit

using kit::running;

// --- extras for the platform start-up and the kit's tests ---

void KitSetProgramIcon(const unsigned char* bmpBytes, std::size_t size) {
    kit::gIcon = bmpBytes;
    kit::gIconSize = bmpBytes != nullptr ? size : 0;
}

int KitReadCounters(KitCounters* counters) {
    kit::State* kit = running();
    if (kit == nullptr || counters == nullptr) return -1;
    counters->fontOpens = kit->fontOpens;
    counters->textRenders = kit->textRenders;
    counters->textsCached = static_cast<int>(kit->texts.size());
    counters->voicesPlaying = kit->audioOpen ? Mix_Playing(-1) : 0;
    counters->musicPlaying = kit->audioOpen && Mix_PlayingMusic() != 0 ? 1 : 0;
    counters->audioDummy = kit->audioDummy ? 1 : 0;
    return 0;
}

// --- window and lifetime ---

int ChangeWindowMode(int windowed) {
    if (running() != nullptr) return -1;
    kit::gWindowed = windowed != 0;
    return 0;
}

int SetWindowCaption(const char* caption) {
    if (running() != nullptr || caption == nullptr) return -1;
    kit::gCaption = caption;
    return 0;
}

int StartKit() {
    if (running() != nullptr) {
        kit::logLine("StartKit: the kit is already running");
        return -1;
    }
    kit::gKit = kit::start();
    if (!kit::gKit) {
        kit::tellTheUser();
        kit::closeLog();
        return -1;
    }
    return 0;
}

int ShutdownKit() {
    if (running() == nullptr) return -1;
    kit::logLine("ShutdownKit");
    kit::stopSound(*kit::gKit);
    kit::gKit.reset();
    kit::closeLog();
    return 0;
}
