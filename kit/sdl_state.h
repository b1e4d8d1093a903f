// Inside of the SDL2 kit: the state one running kit owns, shared by the
// sdl_*.cpp files.  Nothing outside kit/ includes this.
#pragma once

#include <SDL.h>
#include <SDL_mixer.h>
#include <SDL_ttf.h>
#include <fontconfig/fontconfig.h>
#include <sys/types.h>
#include <unistd.h>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <list>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "bounded_child.h"
#include "handle_ranges.h"
#include "kit.h"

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

// A file descriptor, closed when its owner goes.
class UniqueFd {
public:
    UniqueFd() = default;
    explicit UniqueFd(int fd) : fd_(fd) {}
    UniqueFd(UniqueFd&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }
    UniqueFd& operator=(UniqueFd&& other) noexcept {
        if (this != &other) {
            reset();
            fd_ = other.fd_;
            other.fd_ = -1;
        }
        return *this;
    }
    UniqueFd(const UniqueFd&) = delete;
    UniqueFd& operator=(const UniqueFd&) = delete;
    ~UniqueFd() { reset(); }
    void reset() {
        if (fd_ >= 0) close(fd_);
        fd_ = -1;
    }
    int get() const { return fd_; }
    explicit operator bool() const { return fd_ >= 0; }

private:
    int fd_ = -1;
};

// One copy per caption on a desktop: the running copy holds an advisory
// lock on a file named after the desktop and the caption, in a folder that
// only the user can write.  The kernel lets it go the moment the process
// ends, however it ends (sdl_guard.cpp).
class InstanceGuard {
public:
    InstanceGuard() = default;
    InstanceGuard(const InstanceGuard&) = delete;
    InstanceGuard& operator=(const InstanceGuard&) = delete;
    ~InstanceGuard();

    enum class Result { Taken, Busy, NoDisplay, Failed };
    // Takes the lock for this caption on the display that DISPLAY names;
    // errorText says why on failure.
    Result take(const std::string& caption, std::string& errorText);
    // The lock file, once taken.
    const std::string& path() const { return path_; }

private:
    UniqueFd folder_;
    UniqueFd lock_;
    std::string name_;   // in folder_
    std::string path_;
    pid_t owner_ = 0;    // the process that took the lock
};

// The lock file's name for a display (as DISPLAY spells it) and a caption:
// one name for every spelling of one desktop (":0", ":0.0", "unix:0"), and
// always one safe path component, hashed where the two would not make one.
std::string guardFileName(const std::string& display, const std::string& caption);
// Opens the folder at `path` if it is fit to hold files no other user may
// touch: a folder (not a link to one) of this user's, closed to group and
// others.  Otherwise nothing, and why.
UniqueFd openPrivateFolder(const std::string& path, std::string& why);
// The lock's folder: runtimeDir (XDG_RUNTIME_DIR, may be null) where it is
// fit, else `fallback`, made if missing and held to the same checks.  Sets
// path to the one opened, or why none is fit.
UniqueFd openGuardFolder(const char* runtimeDir, const std::string& fallback, std::string& path, std::string& why);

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

// A sound with its own run of mixer channels, played in turn.
struct Sound {
    std::vector<std::uint8_t> samples;  // at the mixer's format; the chunk plays from them
    ChunkPtr chunk;
    int firstChannel = 0;
    int voices = 0;
    int nextVoice = 0;
};

// A rendered text kept for reuse while it stays on screen.
struct CachedText {
    std::shared_ptr<SDL_Surface> pixels;  // blended; shared with the frame that draws it
    int width = 0;
    int height = 0;
    int offset = 0;   // how far the edge reaches out left and up
};

// Recently drawn texts, keyed by text, colour and edge; the oldest are
// dropped once the cache is full.
class TextCache {
public:
    static constexpr std::size_t kCapacity = 256;
    const CachedText* find(const std::string& key);
    const CachedText* insert(const std::string& key, CachedText text);
    void clear();
    std::size_t size() const { return entries_.size(); }
    // Goes up whenever the cache is emptied (the font changed), so that a
    // text drawn before and after can be told apart.
    std::uint64_t generation() const { return generation_; }

private:
    std::uint64_t generation_ = 0;
    using Entry = std::pair<std::string, CachedText>;
    std::list<Entry> order_;   // most recently used first
    std::unordered_map<std::string, std::list<Entry>::iterator> entries_;
};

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

// The picture as an X image of the window's own format, sent to the window
// without SDL (sdl_direct.cpp).
struct DirectWindow;
struct DirectWindowDeleter {
    void operator()(DirectWindow* direct) const;
};

// The window's picture.  The kit keeps the last frame shown, whole, and
// sends the window only the rectangles that changed; whenever the window
// loses its pixels (uncovered, shown again, resized) it is sent the whole
// picture again from here, without a frame being drawn.
struct Screen {
    SurfacePtr picture;                    // what the window shows
    // On X, windowed, the rectangles go straight to the window: SDL's own
    // update waits for the server to answer each time.  Otherwise they go
    // through the window's SDL surface.
    std::unique_ptr<DirectWindow, DirectWindowDeleter> direct;
    SDL_Surface* windowSurface = nullptr;  // the window's, as last fetched
    bool resized = false;                  // SDL makes the window a new surface
    bool lost = false;                     // the window must be sent everything
    unsigned long wholeSent = 0;           // the X request that last sent everything
    bool scaled = false;                   // full screen: scaled to fit, whole frames
    SDL_Rect area{0, 0, kScreenWidth, kScreenHeight};  // where the picture lies in the window
};

// What the kit knows of the pointer (sdl_input.cpp).
struct Pointer {
    // From the window's events: while the pointer is inside our window, the
    // server reports each move and button to us.
    bool inside = false;
    bool known = false;    // x, y and buttons are exact, once asked after entering
    int x = 0;             // window pixels
    int y = 0;
    unsigned buttons = 0;  // bit 0 left, bit 1 right, bit 2 middle
    int inputExtension = -1;  // X's input extension, which reports the moves
    // Read since the last message pump: the reads of one frame share it.
    bool read = false;
    int readX = 0;
    int readY = 0;
    unsigned readButtons = 0;
};

// A function that sees each event as SDL takes it in, taken off again when
// destroyed.
class EventFilter {
public:
    EventFilter(SDL_EventFilter filter, void* data) { SDL_SetEventFilter(filter, data); }
    EventFilter(const EventFilter&) = delete;
    EventFilter& operator=(const EventFilter&) = delete;
    ~EventFilter() { SDL_SetEventFilter(nullptr, nullptr); }
};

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

    WindowPtr window;
    Screen screen;
    bool x11 = false;
    void* x11Display = nullptr;      // Display*, kept opaque here
    unsigned long x11Window = 0;     // Window

    bool closed = false;
    bool focused = true;
    std::chrono::steady_clock::time_point lastFullPump;  // SDL last asked for messages
    int cursorShown = -1;
    Pointer pointer;

    std::vector<Graph> graphs;

    bool audioOpen = false;
    bool audioDummy = false;
    int mixerChannels = 0;
    std::vector<Sound> sounds;
    // The last tune loaded, kept to play again, and the bytes it plays
    // from; and the last file the synthesizer could not load.
    MusicPtr music;
    std::vector<std::uint8_t> musicBytes;
    std::vector<std::uint8_t> refusedMusic;

    std::string fontFace;             // as the game named it
    std::string fontFile;
    int fontIndex = 0;
    int fontSize = 16;
    FontPtr font;
    FontPtr edgeFont;
    TextCache texts;

    FrameDiff frame;

    // Counters for the kit's own tests.
    long fontOpens = 0;
    long textRenders = 0;

    // Sees every event as it comes in, the pointer's among them: goes first.
    std::unique_ptr<EventFilter> eventFilter;
};

// The picture put straight into the X window (sdl_direct.cpp): nothing
// where the window does not take the picture's pixels as they are.
std::unique_ptr<DirectWindow, DirectWindowDeleter> openDirect(const State& kit);
void sendDirect(const DirectWindow& direct, const SDL_Surface& picture, const SDL_Rect* rects, std::size_t count);
// Whether the server reads the picture from shared memory.
bool sharesMemory(const DirectWindow& direct);
// Ties the picture to the window's image; why not, or "".
std::string attachPicture(DirectWindow& direct, SDL_Surface& picture);

// The running kit, or nullptr before StartKit and after ShutdownKit.
State* running();

// Log.txt in the working folder (sdl_log.cpp).  Lines are appended whole,
// so two programs sharing the folder never cut into each other's lines.
void openLog(bool fresh);
void closeLog();
void logLine(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Logs a line once per run: for a failure that the game repeats each frame.
void logOnce(const std::string& line);

// Reading the asset files the game names (sdl_asset_files.cpp): the whole
// of a regular file of at most maxBytes, or false after a line in the log.
bool readAsset(const char* operation, const char* file, std::size_t maxBytes, std::vector<std::uint8_t>& bytes);
// A file whose bytes were read but failed their checks.
void refuseAsset(const char* operation, const char* file, const std::string& why);
// The bytes as a stream for SDL's loaders; they must outlive it.
SDL_RWops* readFromMemory(const std::vector<std::uint8_t>& bytes);

// Decoding an asset in a bounded child (sdl_asset_decode.cpp), while the
// window's messages are handled: what the work sent, or nothing after one
// line in the log naming the file.  Once the window is closed, every load
// is refused at once.
std::optional<std::vector<std::uint8_t>> decodeInChild(State& kit, const char* operation, const char* file,
                                                       std::size_t maxAnswerBytes, const ChildWork& work);
// A library's error text as a child's reason for failing: never empty.
std::string failure(const char* error);

// Event handling shared by the pump, the waits and the inactive wait
// (sdl_events.cpp).  On X, the window's own events are looked at as SDL
// takes them in.
void watchWindowEvents(State& kit);
void handleEvent(State& kit, const SDL_Event& event);
void pumpEvents(State& kit);
void waitForEvents(State& kit, int milliseconds);

// The frame being drawn (sdl_changed_cells.cpp).
// Adds an operation to the frame; keep holds its pixels until it is drawn.
void queueDraw(State& kit, DrawCommand command, std::shared_ptr<SDL_Surface> keep = nullptr);
// Draws the queued operations into the picture, as little of them as it
// can, and notes in frame.changed what it drew.
void drawFrame(State& kit);

// Showing the frame (sdl_present.cpp).
// Creates the picture and clears the window; on failure, why.
std::string startScreen(State& kit, bool windowed);
// Sends the window the whole picture again, without drawing a frame.
void repaintWindow(State& kit);
// Notes when X tells that part of the window must be drawn again.
void noteExposure(State& kit, const SDL_SysWMmsg& message);
// A point of the window in the picture's pixels (they differ in full screen).
void windowToPicture(const Screen& screen, int windowX, int windowY, int& x, int& y);

// Folds a value into a 64-bit hash: equal operations get equal ids.
constexpr std::uint64_t mix(std::uint64_t hash, std::uint64_t value) {
    value += 0x9e3779b97f4a7c15ULL;
    value = (value ^ (value >> 30)) * 0xbf58476d1ce4e5b9ULL;
    value = (value ^ (value >> 27)) * 0x94d049bb133111ebULL;
    value ^= value >> 31;
    return (hash ^ value) * 0x100000001b3ULL;
}

// The pieces of StartKit and ShutdownKit that live with their operations.
void startImages(State& kit);
void startText(State& kit);
void startSound(State& kit);
void startInput(State& kit);
// Follows the pointer in the X events of our window (sdl_input.cpp).
void trackPointer(State& kit, const SDL_SysWMmsg& message);
void stopSound(State& kit);
void findX11Window(State& kit);

// The display connection (sdl_display.cpp).  Installed before anything
// connects: a lost display ends the process with -1 after a line in the
// log; an X error on our own window means another program destroyed it,
// which counts as the window closed.
void watchDisplayConnection();
bool windowDestroyedByOthers();

}  // namespace kit
