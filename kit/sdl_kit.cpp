// The SDL2 kit: lifetime, window, events, input and time.  Drawing and text
// live in sdl_draw.cpp, sound and music in sdl_sound.cpp.
#include "kit.h"
#include "sdl_platform.h"
#include "sdl_state.h"

#include <SDL_syswm.h>
#include <X11/Xlib.h>

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <chrono>
#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <thread>

namespace kit {
namespace {

std::unique_ptr<State> gKit;

// Settings made before StartKit.
bool gWindowed = false;
std::string gCaption;
const unsigned char* gIcon = nullptr;
std::size_t gIconSize = 0;

FilePtr gLog;
std::chrono::steady_clock::time_point gLogStart;

constexpr int kWidth = 640;
constexpr int kHeight = 480;
constexpr int kDisplayAttempts = 5;

}  // namespace

State* running() { return gKit.get(); }

const unsigned char* programIcon(std::size_t& size) {
    size = gIconSize;
    return gIcon;
}

// --- log ---

void openLog(bool fresh) {
    gLog.reset(std::fopen("Log.txt", fresh ? "w" : "a"));
    gLogStart = std::chrono::steady_clock::now();
}

void closeLog() { gLog.reset(); }

void logLine(const char* format, ...) {
    if (!gLog) return;
    const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now() - gLogStart);
    std::fprintf(gLog.get(), "%7lld ms  ", static_cast<long long>(elapsed.count()));
    va_list args;
    va_start(args, format);
    std::vfprintf(gLog.get(), format, args);
    va_end(args);
    std::fputc('\n', gLog.get());
    // Flushed line by line: the log matters most when the program dies.
    std::fflush(gLog.get());
}

// --- one copy per caption ---

std::string instanceSocketName(const std::string& caption) {
    std::string name = "quillobe-kit/" + std::to_string(getuid()) + "/" + caption;
    // sun_path holds 108 bytes, one of them the leading zero of the
    // abstract namespace.
    constexpr std::size_t kRoom = sizeof(sockaddr_un::sun_path) - 1;
    if (name.size() > kRoom) {
        std::uint64_t hash = 14695981039346656037ull;   // FNV-1a
        for (unsigned char c : caption) {
            hash ^= c;
            hash *= 1099511628211ull;
        }
        char hex[17];
        std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(hash));
        name = "quillobe-kit/" + std::to_string(getuid()) + "/#" + hex;
    }
    return name;
}

InstanceGuard& InstanceGuard::operator=(InstanceGuard&& other) noexcept {
    if (this != &other) {
        if (fd_ >= 0) close(fd_);
        fd_ = other.fd_;
        other.fd_ = -1;
    }
    return *this;
}

InstanceGuard::~InstanceGuard() {
    if (fd_ >= 0) close(fd_);
}

InstanceGuard::Result InstanceGuard::take(const std::string& caption, std::string& errorText) {
    const std::string name = instanceSocketName(caption);
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        errorText = std::strerror(errno);
        return Result::Failed;
    }
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path + 1, name.data(), name.size());
    const auto length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + name.size());
    if (bind(fd, reinterpret_cast<sockaddr*>(&address), length) != 0) {
        const int error = errno;
        close(fd);
        errorText = std::strerror(error);
        return error == EADDRINUSE ? Result::Busy : Result::Failed;
    }
    if (fd_ >= 0) close(fd_);
    fd_ = fd;
    return Result::Taken;
}

// --- events ---

void handleEvent(State& kit, const SDL_Event& event) {
    // After anything that may have touched the window's pixels, the next
    // frame is drawn whole.
    if (event.type == SDL_WINDOWEVENT || event.type == SDL_RENDER_TARGETS_RESET ||
        event.type == SDL_RENDER_DEVICE_RESET) {
        kit.frame.shownValid = false;
    }
    bool closing = false;
    if (event.type == SDL_QUIT) {
        closing = true;
    } else if (event.type == SDL_WINDOWEVENT) {
        switch (event.window.event) {
            case SDL_WINDOWEVENT_CLOSE: closing = true; break;
            case SDL_WINDOWEVENT_FOCUS_GAINED: kit.focused = true; break;
            case SDL_WINDOWEVENT_FOCUS_LOST: kit.focused = false; break;
            default: break;
        }
    }
    if (closing && !kit.closed) {
        kit.closed = true;
        logLine("window closed");
        // A closed window leaves the screen at once, even if the game
        // takes a moment to shut the kit down.
        SDL_HideWindow(kit.window.get());
    }
}

void pumpEvents(State& kit) {
    SDL_Event event;
    while (SDL_PollEvent(&event) != 0) handleEvent(kit, event);
}

namespace {

// Sleeps until the display has something for us, or the time is up.  On X
// this waits on the connection itself: SDL_WaitEventTimeout would have SDL
// wake itself through a second connection, and such a wake-up can reach the
// server after the window is gone, which Xlib punishes by ending the process.
void waitForEvents(State& kit, int milliseconds) {
    if (kit.x11) {
        pollfd connection{ConnectionNumber(static_cast<Display*>(kit.x11Display)), POLLIN, 0};
        poll(&connection, 1, milliseconds);
        return;
    }
    SDL_Event event;
    if (SDL_WaitEventTimeout(&event, milliseconds) != 0) handleEvent(kit, event);
}

bool headlessAllowed() {
    const char* allow = std::getenv("KIT_ALLOW_HEADLESS_VIDEO");
    return allow != nullptr && std::strcmp(allow, "1") == 0;
}

bool isHeadlessDriver(const char* driver) {
    return driver == nullptr || std::strcmp(driver, "offscreen") == 0 ||
           std::strcmp(driver, "dummy") == 0 || std::strcmp(driver, "evdev") == 0;
}

void setWindowIcon(State& kit) {
    std::size_t size = 0;
    const unsigned char* bytes = programIcon(size);
    if (bytes == nullptr || size == 0) return;
    SDL_RWops* stream = SDL_RWFromConstMem(bytes, static_cast<int>(size));
    SurfacePtr icon(stream != nullptr ? SDL_LoadBMP_RW(stream, 1) : nullptr);
    if (!icon) {
        logLine("StartKit: the program's icon did not load: %s", SDL_GetError());
        return;
    }
    SDL_SetWindowIcon(kit.window.get(), icon.get());
    logLine("window icon %dx%d", icon->w, icon->h);
}

void findX11Window(State& kit) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(kit.window.get(), &info) == SDL_TRUE &&
        info.subsystem == SDL_SYSWM_X11) {
        kit.x11 = true;
        kit.x11Display = info.info.x11.display;
        kit.x11Window = info.info.x11.window;
    }
}

// Pointer position relative to the window's client area and the button
// mask, straight from the server: SDL's own mouse state is clamped to the
// window and goes stale outside it.
bool queryPointer(State& kit, int& x, int& y, unsigned& buttons) {
    if (kit.x11) {
        ::Window root = 0;
        ::Window child = 0;
        int rootX = 0;
        int rootY = 0;
        unsigned mask = 0;
        if (XQueryPointer(static_cast<Display*>(kit.x11Display), kit.x11Window, &root, &child,
                          &rootX, &rootY, &x, &y, &mask) == True) {
            buttons = 0;
            if ((mask & Button1Mask) != 0) buttons |= 1u;
            if ((mask & Button3Mask) != 0) buttons |= 2u;
            if ((mask & Button2Mask) != 0) buttons |= 4u;
            return true;
        }
        return false;
    }
    int globalX = 0;
    int globalY = 0;
    const Uint32 state = SDL_GetGlobalMouseState(&globalX, &globalY);
    int windowX = 0;
    int windowY = 0;
    SDL_GetWindowPosition(kit.window.get(), &windowX, &windowY);
    x = globalX - windowX;
    y = globalY - windowY;
    buttons = 0;
    if ((state & SDL_BUTTON_LMASK) != 0) buttons |= 1u;
    if ((state & SDL_BUTTON_RMASK) != 0) buttons |= 2u;
    if ((state & SDL_BUTTON_MMASK) != 0) buttons |= 4u;
    return true;
}

// PC set-1 scan codes (as DirectInput numbers them, 0x80 marking the E0
// extended keys) to SDL's USB-based scan codes.
constexpr std::array<SDL_Scancode, 256> makeScanTable() {
    std::array<SDL_Scancode, 256> t{};
    for (auto& code : t) code = SDL_SCANCODE_UNKNOWN;
    t[0x01] = SDL_SCANCODE_ESCAPE;
    t[0x02] = SDL_SCANCODE_1;
    t[0x03] = SDL_SCANCODE_2;
    t[0x04] = SDL_SCANCODE_3;
    t[0x05] = SDL_SCANCODE_4;
    t[0x06] = SDL_SCANCODE_5;
    t[0x07] = SDL_SCANCODE_6;
    t[0x08] = SDL_SCANCODE_7;
    t[0x09] = SDL_SCANCODE_8;
    t[0x0A] = SDL_SCANCODE_9;
    t[0x0B] = SDL_SCANCODE_0;
    t[0x0C] = SDL_SCANCODE_MINUS;
    t[0x0D] = SDL_SCANCODE_EQUALS;
    t[0x0E] = SDL_SCANCODE_BACKSPACE;
    t[0x0F] = SDL_SCANCODE_TAB;
    t[0x10] = SDL_SCANCODE_Q;
    t[0x11] = SDL_SCANCODE_W;
    t[0x12] = SDL_SCANCODE_E;
    t[0x13] = SDL_SCANCODE_R;
    t[0x14] = SDL_SCANCODE_T;
    t[0x15] = SDL_SCANCODE_Y;
    t[0x16] = SDL_SCANCODE_U;
    t[0x17] = SDL_SCANCODE_I;
    t[0x18] = SDL_SCANCODE_O;
    t[0x19] = SDL_SCANCODE_P;
    t[0x1A] = SDL_SCANCODE_LEFTBRACKET;
    t[0x1B] = SDL_SCANCODE_RIGHTBRACKET;
    t[0x1C] = SDL_SCANCODE_RETURN;
    t[0x1D] = SDL_SCANCODE_LCTRL;
    t[0x1E] = SDL_SCANCODE_A;
    t[0x1F] = SDL_SCANCODE_S;
    t[0x20] = SDL_SCANCODE_D;
    t[0x21] = SDL_SCANCODE_F;
    t[0x22] = SDL_SCANCODE_G;
    t[0x23] = SDL_SCANCODE_H;
    t[0x24] = SDL_SCANCODE_J;
    t[0x25] = SDL_SCANCODE_K;
    t[0x26] = SDL_SCANCODE_L;
    t[0x27] = SDL_SCANCODE_SEMICOLON;
    t[0x28] = SDL_SCANCODE_APOSTROPHE;
    t[0x29] = SDL_SCANCODE_GRAVE;
    t[0x2A] = SDL_SCANCODE_LSHIFT;
    t[0x2B] = SDL_SCANCODE_BACKSLASH;
    t[0x2C] = SDL_SCANCODE_Z;
    t[0x2D] = SDL_SCANCODE_X;
    t[0x2E] = SDL_SCANCODE_C;
    t[0x2F] = SDL_SCANCODE_V;
    t[0x30] = SDL_SCANCODE_B;
    t[0x31] = SDL_SCANCODE_N;
    t[0x32] = SDL_SCANCODE_M;
    t[0x33] = SDL_SCANCODE_COMMA;
    t[0x34] = SDL_SCANCODE_PERIOD;
    t[0x35] = SDL_SCANCODE_SLASH;
    t[0x36] = SDL_SCANCODE_RSHIFT;
    t[0x37] = SDL_SCANCODE_KP_MULTIPLY;
    t[0x38] = SDL_SCANCODE_LALT;
    t[0x39] = SDL_SCANCODE_SPACE;
    t[0x3A] = SDL_SCANCODE_CAPSLOCK;
    t[0x3B] = SDL_SCANCODE_F1;
    t[0x3C] = SDL_SCANCODE_F2;
    t[0x3D] = SDL_SCANCODE_F3;
    t[0x3E] = SDL_SCANCODE_F4;
    t[0x3F] = SDL_SCANCODE_F5;
    t[0x40] = SDL_SCANCODE_F6;
    t[0x41] = SDL_SCANCODE_F7;
    t[0x42] = SDL_SCANCODE_F8;
    t[0x43] = SDL_SCANCODE_F9;
    t[0x44] = SDL_SCANCODE_F10;
    t[0x45] = SDL_SCANCODE_NUMLOCKCLEAR;
    t[0x46] = SDL_SCANCODE_SCROLLLOCK;
    t[0x47] = SDL_SCANCODE_KP_7;
    t[0x48] = SDL_SCANCODE_KP_8;
    t[0x49] = SDL_SCANCODE_KP_9;
    t[0x4A] = SDL_SCANCODE_KP_MINUS;
    t[0x4B] = SDL_SCANCODE_KP_4;
    t[0x4C] = SDL_SCANCODE_KP_5;
    t[0x4D] = SDL_SCANCODE_KP_6;
    t[0x4E] = SDL_SCANCODE_KP_PLUS;
    t[0x4F] = SDL_SCANCODE_KP_1;
    t[0x50] = SDL_SCANCODE_KP_2;
    t[0x51] = SDL_SCANCODE_KP_3;
    t[0x52] = SDL_SCANCODE_KP_0;
    t[0x53] = SDL_SCANCODE_KP_PERIOD;
    t[0x56] = SDL_SCANCODE_NONUSBACKSLASH;
    t[0x57] = SDL_SCANCODE_F11;
    t[0x58] = SDL_SCANCODE_F12;
    t[0x64] = SDL_SCANCODE_F13;
    t[0x65] = SDL_SCANCODE_F14;
    t[0x66] = SDL_SCANCODE_F15;
    t[0x70] = SDL_SCANCODE_INTERNATIONAL2;   // kana
    t[0x73] = SDL_SCANCODE_INTERNATIONAL1;   // ro
    t[0x79] = SDL_SCANCODE_INTERNATIONAL4;   // convert
    t[0x7B] = SDL_SCANCODE_INTERNATIONAL5;   // no convert
    t[0x7D] = SDL_SCANCODE_INTERNATIONAL3;   // yen
    t[0x8D] = SDL_SCANCODE_KP_EQUALS;
    t[0x9C] = SDL_SCANCODE_KP_ENTER;
    t[0x9D] = SDL_SCANCODE_RCTRL;
    t[0xB3] = SDL_SCANCODE_KP_COMMA;
    t[0xB5] = SDL_SCANCODE_KP_DIVIDE;
    t[0xB7] = SDL_SCANCODE_PRINTSCREEN;
    t[0xB8] = SDL_SCANCODE_RALT;
    t[0xC5] = SDL_SCANCODE_PAUSE;
    t[0xC7] = SDL_SCANCODE_HOME;
    t[0xC8] = SDL_SCANCODE_UP;
    t[0xC9] = SDL_SCANCODE_PAGEUP;
    t[0xCB] = SDL_SCANCODE_LEFT;
    t[0xCD] = SDL_SCANCODE_RIGHT;
    t[0xCF] = SDL_SCANCODE_END;
    t[0xD0] = SDL_SCANCODE_DOWN;
    t[0xD1] = SDL_SCANCODE_PAGEDOWN;
    t[0xD2] = SDL_SCANCODE_INSERT;
    t[0xD3] = SDL_SCANCODE_DELETE;
    t[0xDB] = SDL_SCANCODE_LGUI;
    t[0xDC] = SDL_SCANCODE_RGUI;
    t[0xDD] = SDL_SCANCODE_APPLICATION;
    return t;
}

constexpr std::array<SDL_Scancode, 256> kScanTable = makeScanTable();

std::uint32_t millisecondsSinceBoot() {
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now).count();
    return static_cast<std::uint32_t>(ms);
}

// Builds a whole kit or nothing: on any failure the half-built state is
// dropped, which undoes what was started.
std::unique_ptr<State> start() {
    auto kit = std::make_unique<State>();

    std::string error;
    switch (kit->instance.take(gCaption, error)) {
        case InstanceGuard::Result::Taken: break;
        case InstanceGuard::Result::Busy:
            // The copy that runs owns the log; add to it, do not wipe it.
            openLog(false);
            logLine("StartKit: \"%s\" is already running; this copy stops", gCaption.c_str());
            closeLog();
            return nullptr;
        case InstanceGuard::Result::Failed:
            openLog(true);
            logLine("StartKit: cannot check for a running copy of \"%s\": %s", gCaption.c_str(),
                    error.c_str());
            return nullptr;
    }

    openLog(true);
    logLine("StartKit: \"%s\", %s", gCaption.c_str(), gWindowed ? "windowed" : "full screen");

    // The software renderer straight onto the window's framebuffer: going
    // through GL costs far more CPU and start-up time for our small sprites.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
    // A display can refuse a connection for a moment (an X server drops
    // newcomers while it resets after its last client left), and SDL then
    // quietly picks its invisible window.  With a display named, try again
    // a few times before calling it missing.
    const bool displayNamed = std::getenv("DISPLAY") != nullptr || std::getenv("WAYLAND_DISPLAY") != nullptr;
    const char* driver = nullptr;
    for (int attempt = 1;; ++attempt) {
        if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER) != 0) {
            logLine("StartKit: no display, video did not start: %s", SDL_GetError());
            return nullptr;
        }
        kit->sdl = Started(SDL_Quit);
        driver = SDL_GetCurrentVideoDriver();
        if (!isHeadlessDriver(driver) || headlessAllowed()) break;
        kit->sdl.reset();
        if (!displayNamed || attempt == kDisplayAttempts) {
            // A game nobody can see has not started.
            logLine("StartKit: no display (video driver \"%s\")", driver != nullptr ? driver : "none");
            return nullptr;
        }
        logLine("StartKit: the display did not answer, trying again");
        SDL_Delay(static_cast<Uint32>(20 * attempt));
    }
    logLine("video driver %s", driver);
    watchDisplayConnection();

    // A desktop that cannot hold the whole 640x480 picture cannot show the game.
    SDL_DisplayMode desktop;
    if (SDL_GetDesktopDisplayMode(0, &desktop) == 0 && (desktop.w < kWidth || desktop.h < kHeight)) {
        logLine("StartKit: the desktop (%dx%d) is smaller than %dx%d", desktop.w, desktop.h, kWidth, kHeight);
        return nullptr;
    }

    Uint32 flags = SDL_WINDOW_SHOWN;
    if (!gWindowed) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    kit->window.reset(SDL_CreateWindow(gCaption.c_str(), SDL_WINDOWPOS_CENTERED,
                                       SDL_WINDOWPOS_CENTERED, kWidth, kHeight, flags));
    if (!kit->window) {
        logLine("StartKit: the window did not open: %s", SDL_GetError());
        return nullptr;
    }
    setWindowIcon(*kit);

    kit->renderer.reset(SDL_CreateRenderer(kit->window.get(), -1,
                                           SDL_RENDERER_SOFTWARE | SDL_RENDERER_PRESENTVSYNC));
    if (!kit->renderer) {
        kit->renderer.reset(SDL_CreateRenderer(kit->window.get(), -1, SDL_RENDERER_SOFTWARE));
    }
    if (!kit->renderer) {
        logLine("StartKit: drawing did not start: %s", SDL_GetError());
        return nullptr;
    }
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(kit->renderer.get(), &info) == 0) {
        kit->vsync = (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
        logLine("renderer %s, %s", info.name, kit->vsync ? "vsync" : "no vsync");
    }
    kit->frame.enabled = gWindowed;
    if (!gWindowed && SDL_RenderSetLogicalSize(kit->renderer.get(), kWidth, kHeight) != 0) {
        logLine("StartKit: cannot scale 640x480 to the screen: %s", SDL_GetError());
    }
    findX11Window(*kit);

    SDL_SetRenderDrawColor(kit->renderer.get(), 0, 0, 0, 255);
    SDL_RenderClear(kit->renderer.get());
    SDL_RenderPresent(kit->renderer.get());

    if (SDL_WasInit(SDL_INIT_EVENTS) == 0) {
        logLine("StartKit: input did not start");
        return nullptr;
    }

    startText(*kit);
    startSound(*kit);
    pumpEvents(*kit);
    logLine("StartKit: ready");
    return kit;
}

}  // namespace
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
    counters->vsync = kit->vsync ? 1 : 0;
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
        kit::closeLog();
        return -1;
    }
    return 0;
}

int ProcessMessage() {
    kit::State* kit = running();
    if (kit == nullptr) return -1;
    kit::pumpEvents(*kit);
    // In the background the game stands still: sleep until the window is
    // active again or goes away.
    while (!kit->closed && !kit->focused) {
        kit::waitForEvents(*kit, 250);
        kit::pumpEvents(*kit);
    }
    return kit->closed ? -1 : 0;
}

int ShutdownKit() {
    if (running() == nullptr) return -1;
    kit::logLine("ShutdownKit");
    kit::stopSound(*kit::gKit);
    kit::gKit.reset();
    kit::closeLog();
    return 0;
}

// --- input ---

int ReadMouseButtons() {
    kit::State* kit = running();
    if (kit == nullptr) return -1;
    int x = 0;
    int y = 0;
    unsigned buttons = 0;
    if (!kit::queryPointer(*kit, x, y, buttons)) return 0;
    return static_cast<int>(buttons);
}

int ReadMousePosition(int* x, int* y) {
    kit::State* kit = running();
    if (kit == nullptr || x == nullptr || y == nullptr) return -1;
    int windowX = 0;
    int windowY = 0;
    unsigned buttons = 0;
    if (!kit::queryPointer(*kit, windowX, windowY, buttons)) return -1;
    // Full screen scales 640x480 up; the game thinks in its own pixels.
    float logicalX = 0;
    float logicalY = 0;
    SDL_RenderWindowToLogical(kit->renderer.get(), windowX, windowY, &logicalX, &logicalY);
    *x = static_cast<int>(SDL_floorf(logicalX));
    *y = static_cast<int>(SDL_floorf(logicalY));
    return 0;
}

int SetCursorVisible(int visible) {
    kit::State* kit = running();
    if (kit == nullptr) return -1;
    const int shown = visible != 0 ? 1 : 0;
    if (kit->cursorShown != shown) {
        SDL_ShowCursor(shown != 0 ? SDL_ENABLE : SDL_DISABLE);
        kit->cursorShown = shown;
    }
    return 0;
}

int TestKeyDown(int scanCode) {
    kit::State* kit = running();
    if (kit == nullptr) return -1;
    if (scanCode < 0 || scanCode >= static_cast<int>(kit::kScanTable.size())) return 0;
    const SDL_Scancode code = kit::kScanTable[static_cast<std::size_t>(scanCode)];
    if (code == SDL_SCANCODE_UNKNOWN) return 0;
    // Keys typed at another window can still reach ours while the pointer
    // is over it; only the active window hears the keyboard.
    if (SDL_GetKeyboardFocus() != kit->window.get()) return 0;
    const Uint8* keys = SDL_GetKeyboardState(nullptr);
    return keys[code] != 0 ? 1 : 0;
}

// --- time ---

int ReadMillisecondClock(int /*unused*/) {
    if (running() == nullptr) return -1;
    return static_cast<int>(kit::millisecondsSinceBoot());
}

int WaitWithMessages(int milliseconds) {
    kit::State* kit = running();
    if (kit == nullptr) return -1;
    const auto start = std::chrono::steady_clock::now();
    const auto length = std::chrono::milliseconds(milliseconds);
    for (;;) {
        kit::pumpEvents(*kit);
        if (kit->closed) return -1;
        if (std::chrono::steady_clock::now() - start >= length) return 0;
        SDL_Delay(1);
    }
}

// Sleeps until the millisecond clock has moved on by that many.  The game
// paces its frames with that clock, which counts whole milliseconds: waking
// on its tick, rather than that many milliseconds after a moment somewhere
// inside a tick, keeps every frame 16 ms long instead of a fraction of a
// millisecond short or long by turns.
void Sleep(int milliseconds) {
    if (milliseconds <= 0) return;
    using std::chrono::steady_clock;
    const auto tick = std::chrono::floor<std::chrono::milliseconds>(steady_clock::now().time_since_epoch());
    std::this_thread::sleep_until(steady_clock::time_point(tick + std::chrono::milliseconds(milliseconds)));
}
