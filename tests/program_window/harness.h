// Helpers for running the two programs in a real window: a working folder
// with the assets, started programs that never outlive their test, the
// window seen and driven from outside, and the picture a frame should show.
#pragma once

#include "support.h"

#include <sys/types.h>

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace progwin {

using kitwin::Rgb;
using kitwin::WindowInfo;

constexpr int kWidth = 640;
constexpr int kHeight = 480;
constexpr int kCell = 20;

constexpr const char* kReleaseCaption = "Quillobe";
constexpr const char* kTestCaption = "test";

struct Rect {
    int x, y, w, h;
};
// Where the release program's readout stands: white digits at (0, 20).
constexpr Rect kReadout{0, 16, 64, 28};

// --- pictures ---

struct Image {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgb;

    Image() = default;
    Image(int w, int h) : width(w), height(h), rgb(static_cast<std::size_t>(w * h * 3), 0) {}
    bool empty() const { return width == 0; }
    Rgb at(int x, int y) const;
    void set(int x, int y, Rgb c);
    Image crop(int x, int y, int w, int h) const;
    bool operator==(const Image&) const = default;
};

// A 24-bit BMP file as the asset script writes them.
Image loadBmp(const std::string& path);
// Pixels of two same-sized pictures that differ by more than the tolerance
// in some channel.
int differingPixels(const Image& a, const Image& b, int tolerance = 2);
bool near(Rgb a, Rgb b, int tolerance = 2);
// Writes a picture as PNG (through ImageMagick), for a look after a failure.
void savePng(const Image& image, const std::string& path);

// --- the working folder ---

// A fresh folder outside the repository, removed afterwards:
//   <root>/play  the programs' working folder, with copies of the assets
//   <root>/out   what the programs print, binaries copied for other users
class GameFolder {
public:
    GameFolder();
    ~GameFolder();
    GameFolder(const GameFolder&) = delete;
    GameFolder& operator=(const GameFolder&) = delete;

    const std::string& play() const { return play_; }
    const std::string& out() const { return out_; }
    std::string file(const std::string& name) const { return play_ + "/" + name; }
    std::string read(const std::string& name) const { return kitwin::readFile(file(name)); }
    void write(const std::string& name, const std::string& bytes) const;
    void remove(const std::string& name) const;
    bool exists(const std::string& name) const;

    // Processes whose working folder lies inside this folder: none may be
    // left once a test is done.
    std::vector<pid_t> processesInside() const;

private:
    std::string root_;
    std::string play_;
    std::string out_;
};

// The assets the programs read from their working folder.
const std::vector<std::string>& assetNames();

// "HiScore.txt" as the count it holds: nullopt when missing or not 4 bytes.
std::optional<std::int32_t> launchCount(const GameFolder& folder);
std::string countBytes(std::int32_t count);

// --- started programs ---

struct Launch {
    std::vector<std::string> argv;                                // argv[0] a path or a name on PATH
    std::vector<std::pair<std::string, std::string>> setEnv;      // added or replaced
    std::vector<std::string> unsetEnv;
};

// A program started in a folder.  Destroying it kills and reaps it if it
// still runs, so no test leaves one behind even when an assertion fails.
class Process {
public:
    Process(const Launch& launch, const std::string& folder, const std::string& outputFile);
    ~Process();
    Process(const Process&) = delete;
    Process& operator=(const Process&) = delete;

    pid_t pid() const { return pid_; }
    bool running();
    // The exit code (0..255, or 128 + signal), or nullopt if still running
    // when the time is up.
    std::optional<int> wait(int timeoutMs);
    void kill();
    std::string output() const { return kitwin::readFile(outputFile_); }

private:
    pid_t pid_ = -1;
    std::optional<int> exitCode_;
    std::string outputFile_;
};

// A launch of the release or the test program, with the environment the
// window tests share (dummy audio unless a test says otherwise).
Launch brenvik();
Launch tolvane();
// The same launch, run as an unprivileged user (nobody) from a copy of the
// binary that user can reach.
Launch asNobody(const Launch& launch, const GameFolder& folder);
// The same launch against another display.
Launch onDisplay(Launch launch, const std::string& display);

// --- the window from outside ---

// Runs an X client command, again a few times if it fails: the server may
// drop a connection that arrives just as another client leaves.
int runX(const std::string& command, std::string* out = nullptr);
// A shell command for an X client tool on that display ("" for our own),
// which gives up after ten seconds rather than hang a test.
std::string xCommand(const std::string& tool, const std::string& display = "");

// Polls for the window by caption while the process runs.  display "" is
// this process's own.
WindowInfo waitForWindow(const std::string& caption, Process& process, int timeoutMs = 10000,
                         const std::string& display = "");
// The client area as it is on the screen now (empty if it cannot be had).
Image grabWindow(const WindowInfo& window, const std::string& display = "");
// Asks the window to close, as a window manager would.
int closeWindow(const std::string& caption);
// xdotool with these arguments.
int xdotool(const std::string& arguments, const std::string& display = "");
// Moves the pointer to client-area pixel (x, y) of the window.
void movePointer(const WindowInfo& window, int x, int y);

// A key held down from outside; released when it goes out of scope, so that
// no key stays down for the next test on the same display.
class HeldKey {
public:
    explicit HeldKey(std::string key);
    ~HeldKey();
    HeldKey(const HeldKey&) = delete;
    HeldKey& operator=(const HeldKey&) = delete;

private:
    std::string key_;
};

// A left button held down from outside; released when it goes out of scope.
class HeldButton {
public:
    HeldButton();
    ~HeldButton();
    HeldButton(const HeldButton&) = delete;
    HeldButton& operator=(const HeldButton&) = delete;
};

void pauseFor(int milliseconds);

// Polls until done() or the time is up; returns done().
bool pollUntil(const std::function<bool()>& done, int timeoutMs, int stepMs = 20);

// --- what a frame should show ---

struct Blit {
    int cell;   // sheet cell, or -1 for the background image
    int x;
    int y;
};
using BlitList = std::vector<Blit>;

// The blit lists of frames 1 to frames (every step-th) that the replay tool
// reports for a run with the cursor at (x, y) and nothing pressed.
std::vector<BlitList> replayBlits(const std::string& replayTool, int frames, int step, int x, int y);

// The picture a blit list draws: black, then each blit in turn with black
// as the transparent colour.  layer, if given, receives for each pixel what
// drew it last: 0 nothing, 1 the background, 2 a sheet cell.
Image compose(const BlitList& blits, const Image& sheet, const Image& background,
              std::vector<std::uint8_t>* layer = nullptr);

// A pixel every frame of a replay agrees on, and what drew it.
struct SamplePoint {
    int x;
    int y;
    Rgb colour;
    bool sprite;   // drawn by a sheet cell over the background
};

// What the program's picture holds whatever frame is on the screen: the
// pixels that every frame of the first seconds of an idle run agrees on,
// away from the readout text.
class StablePicture {
public:
    StablePicture(const std::string& replayTool, int pointerX, int pointerY);
    const Image& first() const { return first_; }
    bool stable(int x, int y) const {
        return x >= 0 && y >= 0 && x < kWidth && y < kHeight && stable_[static_cast<std::size_t>(y * kWidth + x)] != 0;
    }
    bool stableRect(int x, int y, int w, int h) const;
    // Up to count points of each kind spread over the screen.
    std::vector<SamplePoint> samples(int count) const;
    const Image& sheet() const { return sheet_; }
    const Image& background() const { return background_; }

private:
    Image sheet_;
    Image background_;
    Image first_;
    std::vector<std::uint8_t> layer_;
    std::vector<std::uint8_t> stable_;
};

// Points of the picture that differ from the expectation, for a message.
std::string mismatches(const Image& shot, const std::vector<SamplePoint>& points, int tolerance = 2);

// Pixels of white text in a rectangle of the screenshot, over the picture
// without text; counted only where the picture is stable when one is given.
int textPixels(const Image& shot, const Image& withoutText, int x, int y, int w, int h,
               const StablePicture* stableOnly = nullptr);

// Whether the cell at (col, row) shows the background with one of these
// sheet cells over it.
bool cellShows(const Image& shot, const StablePicture& picture, int col, int row, std::initializer_list<int> cells);

// Most of the window drawn, not the black of a window before its first frame.
bool showsPicture(const Image& shot);

// Keeps a picture for a look after a failure; returns where it went.
std::string keepForLook(const Image& shot, const std::string& name);

// The pictures of the two programs' idle runs, made once per test program.
const StablePicture& releasePicture();
const StablePicture& testPicture();

// The pointer parked in the screen's top-left corner, off the window.
void parkPointer();

// Whether frames run: the readout follows the pointer moved between two
// cells of different codes.
bool framesRun(const WindowInfo& window);

// Waits until the window shows its first frame.
bool waitForFirstFrame(const WindowInfo& window, int timeoutMs = 5000, const std::string& display = "");

// Each test in a fresh game folder.  Every program a test starts is
// stopped by the end of the test; TearDown fails the test for any that was
// still running, or any process still working inside the folder.
class ProgramTest : public ::testing::Test {
protected:
    void TearDown() override;
    // label names its output file in out/ (default: the program's name).
    Process& start(const Launch& launch, const std::string& label = "");
    // A helper program of the test's own (a decoy window, an X server),
    // stopped at the end of the test without complaint.
    Process& startHelper(const Launch& launch, const std::string& label);
    std::string log() const { return folder_.read("Log.txt"); }

    GameFolder folder_;
    std::vector<std::unique_ptr<Process>> processes_;
    std::vector<std::unique_ptr<Process>> helpers_;
};

}  // namespace progwin
