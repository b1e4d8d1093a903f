/*
 * Starts the game programs as child processes in a scratch folder, watches and drives their X
 * window through command-line X tools, and checks screenshots against pictures rebuilt from a
 * replay tool's blit lists. Process forks each program into its own process group and caches its
 * exit code once reaped. ProgramTest owns the programs and helpers and, in TearDown, kills them
 * and fails on anything still running or left in the folder. StablePicture composes replayed
 * frames from the sprite sheet and background, keeps only pixels that never change, and picks
 * sample points from them.
 */
#include "harness.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <X11/Xlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <stdexcept>
#include <thread>

namespace progwin {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

void pause(int milliseconds) { std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds)); }

// Reads a binary P6 header from import's output and copies width*height*3 bytes after it; another
// magic, a maximum other than 255, a non-positive size or too few bytes gives an empty Image,
// which callers treat as no screenshot.
Image parsePpm(const std::string& ppm) {
    std::istringstream in(ppm);
    std::string magic;
    int width = 0;
    int height = 0;
    int maxValue = 0;
    in >> magic >> width >> height >> maxValue;
    // Consumes the single whitespace byte that ends the header, so tellg points at the first pixel
    // byte.
    in.get();
    if (!in || magic != "P6" || maxValue != 255 || width <= 0 || height <= 0) return Image{};
    Image image(width, height);
    const auto start = static_cast<std::size_t>(in.tellg());
    if (ppm.size() < start + image.rgb.size()) return Image{};
    std::copy_n(ppm.begin() + static_cast<std::ptrdiff_t>(start), image.rgb.size(), image.rgb.begin());
    return image;
}

// Assembles four bytes from at onward, least significant first, e.g. 0x36 0x00 0x00 0x00 gives 54;
// the caller must make sure at+3 is in range.
std::uint32_t le32(const std::string& bytes, std::size_t at) {
    return static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at])) |
           static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + 1])) << 8 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + 2])) << 16 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + 3])) << 24;
}

// Exact black is the transparent colour in compose; there is no bounds check, so x and y must lie
// inside the image.
bool isBlack(const Image& image, int x, int y) {
    const auto i = static_cast<std::size_t>((y * image.width + x) * 3);
    return image.rgb[i] == 0 && image.rgb[i + 1] == 0 && image.rgb[i + 2] == 0;
}

// An X server not told otherwise (-noreset) starts afresh whenever its last
// client leaves: the pointer jumps back to the middle of the screen, and a
// client that connects just then may be dropped.  One connection held for
// the whole test program keeps the display as the tests leave it, whoever
// started the server.
class HoldDisplay : public ::testing::Environment {
public:
    // A null name makes Xlib use the DISPLAY variable; if the connection fails, nothing is held
    // and tests still run.
    void SetUp() override { display_ = XOpenDisplay(nullptr); }
    void TearDown() override {
        if (display_ != nullptr) XCloseDisplay(display_);
        display_ = nullptr;
    }

private:
    Display* display_ = nullptr;
};

// Registering during static initialisation makes gtest run SetUp before the first test and
// TearDown after the last; the returned pointer is not used.
const auto* const kHoldDisplay = ::testing::AddGlobalTestEnvironment(new HoldDisplay);

}  // namespace

// --- pictures ---

Rgb Image::at(int x, int y) const {
    // Reads outside the picture give black, so crops and comparisons near the edges need no checks
    // of their own.
    if (x < 0 || y < 0 || x >= width || y >= height) return Rgb{0, 0, 0};
    const auto i = static_cast<std::size_t>((y * width + x) * 3);
    return Rgb{rgb[i], rgb[i + 1], rgb[i + 2]};
}

void Image::set(int x, int y, Rgb c) {
    // Writes outside the picture are dropped.
    if (x < 0 || y < 0 || x >= width || y >= height) return;
    const auto i = static_cast<std::size_t>((y * width + x) * 3);
    rgb[i] = c.r;
    rgb[i + 1] = c.g;
    rgb[i + 2] = c.b;
}

// Parts of the rectangle beyond this image come out black, through at.
Image Image::crop(int x, int y, int w, int h) const {
    Image part(w, h);
    for (int j = 0; j < h; ++j) {
        for (int i = 0; i < w; ++i) part.set(i, j, at(x + i, y + j));
    }
    return part;
}

// Reads the pixel offset at byte 10, the width at 18, the signed height at 22 and the bit count at
// 28; anything but 24 bits, a non-positive width, a zero height or too short a file gives an empty
// Image.
Image loadBmp(const std::string& path) {
    const std::string bytes = kitwin::readFile(path);
    if (bytes.size() < 54 || bytes[0] != 'B' || bytes[1] != 'M') return Image{};
    const auto offset = le32(bytes, 10);
    const auto width = static_cast<int>(le32(bytes, 18));
    const auto rawHeight = static_cast<std::int32_t>(le32(bytes, 22));
    const int bits = static_cast<unsigned char>(bytes[28]) | static_cast<unsigned char>(bytes[29]) << 8;
    if (bits != 24 || width <= 0 || rawHeight == 0) return Image{};
    // A positive height means rows are stored bottom-up; a negative one means top-down.
    const bool bottomUp = rawHeight > 0;
    const int height = bottomUp ? rawHeight : -rawHeight;
    // Each stored row is padded to a multiple of four bytes, e.g. width 5 gives 15 bytes, rounded
    // up to 16.
    const int rowBytes = (width * 3 + 3) & ~3;
    if (bytes.size() < offset + static_cast<std::size_t>(rowBytes * height)) return Image{};
    Image image(width, height);
    for (int y = 0; y < height; ++y) {
        // In a bottom-up file the picture's last row comes first, so row y is read from file row
        // height-1-y.
        const int fileRow = bottomUp ? height - 1 - y : y;
        const std::size_t row = offset + static_cast<std::size_t>(fileRow * rowBytes);
        for (int x = 0; x < width; ++x) {
            const std::size_t p = row + static_cast<std::size_t>(x * 3);
            // Pixels are stored blue, green, red.
            image.set(x, y,
                      Rgb{static_cast<std::uint8_t>(bytes[p + 2]), static_cast<std::uint8_t>(bytes[p + 1]),
                          static_cast<std::uint8_t>(bytes[p])});
        }
    }
    return image;
}

// Every channel must be within tolerance on its own; the channels' differences are not added up.
bool near(Rgb a, Rgb b, int tolerance) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance &&
           std::abs(a.b - b.b) <= tolerance;
}

int differingPixels(const Image& a, const Image& b, int tolerance) {
    // Different sizes count as every pixel of the larger image differing.
    if (a.width != b.width || a.height != b.height) return std::max(a.width * a.height, b.width * b.height);
    int count = 0;
    for (int y = 0; y < a.height; ++y) {
        for (int x = 0; x < a.width; ++x) count += near(a.at(x, y), b.at(x, y), tolerance) ? 0 : 1;
    }
    return count;
}

void savePng(const Image& image, const std::string& path) {
    // Pipes a P6 image into ImageMagick's convert; if the pipe cannot be opened, nothing is
    // written and no error is reported.
    std::FILE* pipe = popen(("convert ppm:- " + kitwin::quote("png:" + path)).c_str(), "w");
    if (pipe == nullptr) return;
    std::fprintf(pipe, "P6\n%d %d\n255\n", image.width, image.height);
    std::fwrite(image.rgb.data(), 1, image.rgb.size(), pipe);
    pclose(pipe);
}

// --- the working folder ---

const std::vector<std::string>& assetNames() {
    // The files copied into play for every test.
    static const std::vector<std::string> names{"haikei1.bmp", "vobbin20.bmp", "pi08.wav",
                                                "puu79_a.wav", "FIELD2_D.MID", "KQ-ji01.mid"};
    return names;
}

GameFolder::GameFolder() {
    std::string pattern = (fs::temp_directory_path() / "program-window-XXXXXX").string();
    // mkdtemp replaces the XXXXXX in place, so pattern becomes the created folder's path.
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    root_ = pattern;
    play_ = root_ + "/play";
    out_ = root_ + "/out";
    fs::create_directory(play_);
    fs::create_directory(out_);
    // Open to every user, for the run as an unprivileged user.
    for (const auto& dir : {root_, play_, out_}) chmod(dir.c_str(), 0755);
    for (const auto& name : assetNames()) fs::copy_file(std::string(ASSETS_DIR) + "/" + name, file(name));
}

GameFolder::~GameFolder() {
    // A test may have closed play for writing; reopening it lets remove_all delete its contents.
    // Errors are ignored so the destructor never throws.
    chmod(play_.c_str(), 0755);
    std::error_code ignored;
    fs::remove_all(root_, ignored);
}

void GameFolder::write(const std::string& name, const std::string& bytes) const {
    kitwin::writeFile(file(name), bytes);
}

void GameFolder::remove(const std::string& name) const { fs::remove(file(name)); }

bool GameFolder::exists(const std::string& name) const { return fs::exists(file(name)); }

// Only all-digit /proc entries are processes. Requiring root_ plus a slash keeps a sibling folder
// sharing the prefix from matching, and unreadable cwd links are skipped.
std::vector<pid_t> GameFolder::processesInside() const {
    std::vector<pid_t> found;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator("/proc", error)) {
        const std::string name = entry.path().filename().string();
        if (name.empty() || name.find_first_not_of("0123456789") != std::string::npos) continue;
        std::error_code linkError;
        const auto cwd = fs::read_symlink(entry.path() / "cwd", linkError).string();
        if (!linkError && (cwd == root_ || cwd.rfind(root_ + "/", 0) == 0)) {
            found.push_back(static_cast<pid_t>(std::atoi(name.c_str())));
        }
    }
    return found;
}

std::optional<std::int32_t> launchCount(const GameFolder& folder) {
    if (!folder.exists("HiScore.txt")) return std::nullopt;
    const std::string bytes = folder.read("HiScore.txt");
    // A missing file or one of any length but four bytes gives nullopt rather than a count.
    if (bytes.size() != 4) return std::nullopt;
    return static_cast<std::int32_t>(le32(bytes, 0));
}

std::string countBytes(std::int32_t count) {
    const auto value = static_cast<std::uint32_t>(count);
    std::string bytes;
    // Least significant byte first, matching le32; -1 gives four 0xFF bytes.
    for (int shift = 0; shift < 32; shift += 8) bytes += static_cast<char>((value >> shift) & 0xFF);
    return bytes;
}

// --- started programs ---

Process::Process(const Launch& launch, const std::string& folder, const std::string& outputFile)
    : outputFile_(outputFile) {
    std::vector<char*> argv;
    // execvp needs a null-terminated array of char pointers; these point into launch's strings,
    // which stay alive until the exec.
    for (const auto& arg : launch.argv) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    // Taken before fork so the child can tell whether the parent died before PR_SET_PDEATHSIG took
    // effect.
    const pid_t parent = getpid();
    pid_ = fork();
    if (pid_ < 0) throw std::runtime_error("fork failed");
    if (pid_ == 0) {
        // A group of its own, so a kill reaches whatever it starts; and gone
        // with the test if the test itself is killed.
        setpgid(0, 0);
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        // If the parent is already gone, the death signal would never arrive, so the child exits
        // at once.
        if (getppid() != parent) _exit(127);
        // stdout and stderr both go to the output file and stdin reads /dev/null; O_CLOEXEC keeps
        // these descriptors from staying open in the program, while the dup2 copies stay open.
        const int out = open(outputFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        const int in = open("/dev/null", O_RDONLY | O_CLOEXEC);
        if (out >= 0) {
            dup2(out, 1);
            dup2(out, 2);
        }
        if (in >= 0) dup2(in, 0);
        // A child that cannot enter the folder or exec exits with 127, which wait then reports as
        // its exit code.
        if (chdir(folder.c_str()) != 0) _exit(127);
        for (const auto& name : launch.unsetEnv) unsetenv(name.c_str());
        for (const auto& [name, value] : launch.setEnv) setenv(name.c_str(), value.c_str(), 1);
        execvp(argv[0], argv.data());
        _exit(127);
    }
    // Set from the parent as well, so the group exists before any kill, whichever of the two runs
    // first.
    setpgid(pid_, pid_);
}

Process::~Process() { kill(); }

// wait(0) polls waitpid once without sleeping.
bool Process::running() { return !wait(0).has_value(); }

// Polls waitpid every 5 ms until the child is reaped or timeoutMs passes. A death by signal is
// reported as 128 plus the signal number, e.g. SIGKILL gives 137, and a waitpid error as -1. The
// code is cached, so later calls return it at once.
std::optional<int> Process::wait(int timeoutMs) {
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!exitCode_) {
        int status = 0;
        const pid_t done = waitpid(pid_, &status, WNOHANG);
        if (done == pid_) {
            exitCode_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            break;
        }
        if (done < 0) {
            exitCode_ = -1;
            break;
        }
        if (Clock::now() >= deadline) break;
        pause(5);
    }
    return exitCode_;
}

void Process::kill() {
    // Once an exit code is known the pid has been reaped, so it is not signalled again.
    if (pid_ <= 0 || exitCode_) return;
    ::kill(-pid_, SIGKILL);
    ::kill(pid_, SIGKILL);
    // Reaps the child so it does not stay a zombie, waiting up to ten seconds.
    wait(10000);
}

namespace {

Launch program(const char* path) {
    Launch launch;
    launch.argv = {path};
    // SDL's dummy audio driver lets the programs run without a sound device.
    launch.setEnv = {{"SDL_AUDIODRIVER", "dummy"}};
    return launch;
}

}  // namespace

Launch brenvik() { return program(BRENVIK); }
Launch tolvane() { return program(TOLVANE); }

Launch asNobody(const Launch& launch, const GameFolder& folder) {
    // The build folder may be closed to other users; a copy next to the
    // working folder is not.
    const fs::path binary = launch.argv.at(0);
    const fs::path copy = fs::path(folder.out()) / binary.filename();
    fs::copy_file(binary, copy, fs::copy_options::overwrite_existing);
    chmod(copy.c_str(), 0755);
    Launch as = launch;
    // Runs the copy through setpriv as uid and gid 65534 with no supplementary groups, keeping the
    // remaining arguments; HOME points at out, which the GameFolder opened to every user.
    as.argv = {"setpriv", "--reuid=65534", "--regid=65534", "--clear-groups", "--", copy.string()};
    as.argv.insert(as.argv.end(), launch.argv.begin() + 1, launch.argv.end());
    as.setEnv.emplace_back("HOME", folder.out());
    return as;
}

Launch onDisplay(Launch launch, const std::string& display) {
    launch.setEnv.emplace_back("DISPLAY", display);
    return launch;
}

// --- the window from outside ---

int runX(const std::string& command, std::string* out) {
    int status = -1;
    // Tries up to five times, sleeping 20, 40, 60, 80 and 100 ms after each failure, and returns
    // the status of the last try.
    for (int attempt = 1; attempt <= 5; ++attempt) {
        status = kitwin::run(command, out);
        if (status == 0) break;
        pause(20 * attempt);
    }
    return status;
}

std::string xCommand(const std::string& tool, const std::string& display) {
    // An empty display leaves the inherited DISPLAY in force; timeout sends TERM after ten seconds
    // and KILL two seconds later, so a hung tool cannot stall the test.
    const std::string prefix = display.empty() ? std::string() : "DISPLAY=" + kitwin::quote(display) + " ";
    return prefix + "timeout -k 2 10 " + tool;
}

namespace {

WindowInfo findViewable(const std::string& caption, const std::string& display) {
    std::string text;
    if (kitwin::run(xCommand("xwininfo -name " + kitwin::quote(caption) + " 2>/dev/null", display), &text) != 0) {
        return WindowInfo{};
    }
    // A window that exists but is not mapped and viewable counts as not found.
    if (text.find("Map State: IsViewable") == std::string::npos) return WindowInfo{};
    return kitwin::parseWindowInfo(text);
}

}  // namespace

WindowInfo waitForWindow(const std::string& caption, Process& process, int timeoutMs,
                         const std::string& display) {
    WindowInfo info;
    // Stops early when the program exits, so a crash is not waited out to the full timeout;
    // callers tell the cases apart by info.found.
    pollUntil(
        [&] {
            info = findViewable(caption, display);
            return info.found || !process.running();
        },
        timeoutMs);
    return info;
}

Image grabWindow(const WindowInfo& window, const std::string& display) {
    std::string ppm;
    const std::string geometry = std::to_string(window.width) + "x" + std::to_string(window.height) + "+" +
                                 std::to_string(window.x) + "+" + std::to_string(window.y);
    // Crops the window's rectangle out of the root window, so whatever lies on top of it is
    // captured as well; +repage drops the crop offset from the result.
    if (runX(xCommand("import -window root -crop " + geometry + " +repage -depth 8 ppm:- 2>/dev/null", display),
             &ppm) != 0) {
        return Image{};
    }
    return parsePpm(ppm);
}

int closeWindow(const std::string& caption) {
    // Runs the CLOSE_WINDOW tool once, without runX's retries.
    return kitwin::run(xCommand(std::string(CLOSE_WINDOW) + " " + kitwin::quote(caption)));
}

int xdotool(const std::string& arguments, const std::string& display) {
    return runX(xCommand("xdotool " + arguments + " 2>/dev/null", display));
}

void movePointer(const WindowInfo& window, int x, int y) {
    // x and y are offsets from the window's top-left corner on the screen.
    xdotool("mousemove " + std::to_string(window.x + x) + " " + std::to_string(window.y + y));
}

// Pressed on construction and released on destruction, so a failing assertion cannot leave the key
// down.
HeldKey::HeldKey(std::string key) : key_(std::move(key)) { xdotool("keydown " + key_); }
HeldKey::~HeldKey() { xdotool("keyup " + key_); }

// Button 1 is held for the object's lifetime, released even when a test fails early.
HeldButton::HeldButton() { xdotool("mousedown 1"); }
HeldButton::~HeldButton() { xdotool("mouseup 1"); }

void pauseFor(int milliseconds) { pause(milliseconds); }

bool pollUntil(const std::function<bool()>& done, int timeoutMs, int stepMs) {
    // Checks done every stepMs until the deadline, then once more after it, so a condition that
    // becomes true during the last sleep still counts and a zero timeout still calls done once.
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    while (Clock::now() < deadline) {
        if (done()) return true;
        pause(stepMs);
    }
    return done();
}

// --- what a frame should show ---

namespace {

void skipSpace(const std::string& text, std::size_t& at) {
    while (at < text.size() && (text[at] == ' ' || text[at] == '\n' || text[at] == '\t')) ++at;
}

bool expect(const std::string& text, std::size_t& at, char c) {
    skipSpace(text, at);
    if (at >= text.size() || text[at] != c) return false;
    ++at;
    return true;
}

// Fails without moving at when no number follows; a number too large for int is cut down by the
// cast.
bool readInt(const std::string& text, std::size_t& at, int& value) {
    skipSpace(text, at);
    char* end = nullptr;
    const long parsed = std::strtol(text.c_str() + at, &end, 10);
    if (end == text.c_str() + at) return false;
    at = static_cast<std::size_t>(end - text.c_str());
    value = static_cast<int>(parsed);
    return true;
}

// The "blits" array of one JSON line of the replay tool.
BlitList parseBlits(const std::string& line) {
    // Finds the blits key, then reads entries of the form [cell, x, y], where the cell is a number
    // or the string haikei1.bmp, stored as cell -1 for the background. Any other shape throws.
    BlitList blits;
    std::size_t at = line.find("\"blits\":");
    if (at == std::string::npos) throw std::runtime_error("replay line without blits");
    // Skips the eight characters of "blits": including both quotes and the colon.
    at += 8;
    if (!expect(line, at, '[')) throw std::runtime_error("bad blits");
    skipSpace(line, at);
    if (at < line.size() && line[at] == ']') return blits;
    for (;;) {
        Blit blit{};
        if (!expect(line, at, '[')) throw std::runtime_error("bad blit");
        skipSpace(line, at);
        if (at < line.size() && line[at] == '"') {
            const auto end = line.find('"', at + 1);
            if (line.substr(at + 1, end - at - 1) != "haikei1.bmp") throw std::runtime_error("unknown image");
            blit.cell = -1;
            at = end + 1;
        } else if (!readInt(line, at, blit.cell)) {
            throw std::runtime_error("bad blit cell");
        }
        if (!expect(line, at, ',') || !readInt(line, at, blit.x) || !expect(line, at, ',') ||
            !readInt(line, at, blit.y) || !expect(line, at, ']')) {
            throw std::runtime_error("bad blit position");
        }
        blits.push_back(blit);
        skipSpace(line, at);
        if (at < line.size() && line[at] == ',') {
            ++at;
            continue;
        }
        if (!expect(line, at, ']')) throw std::runtime_error("bad blits end");
        return blits;
    }
}

}  // namespace

std::vector<BlitList> replayBlits(const std::string& replayTool, int frames, int step, int x, int y) {
    std::string output;
    // The line sent to the tool is the pointer position, three zeros and the frame count.
    const std::string input = std::to_string(x) + " " + std::to_string(y) + " 0 0 0 " + std::to_string(frames);
    const int status = kitwin::run("echo " + kitwin::quote(input) + " | " + kitwin::quote(replayTool) +
                                       " --every " + std::to_string(step),
                                   &output);
    if (status != 0) throw std::runtime_error("the replay tool failed");
    std::vector<BlitList> lists;
    std::istringstream lines(output);
    std::string line;
    while (std::getline(lines, line)) {
        // Lines for frame 0, written with or without a space, are dropped; every other line must
        // hold a blits array or parsing throws.
        if (line.find("\"frame\": 0,") != std::string::npos || line.find("\"frame\":0,") != std::string::npos) {
            continue;
        }
        lists.push_back(parseBlits(line));
    }
    return lists;
}

// Paints each blit in order onto a black picture, later blits over earlier ones: cell -1 paints
// the whole background, other cells a kCell square of the sheet. Black source pixels and anything
// off the picture are skipped. A given layer records what painted each pixel last: 1 background, 2
// sprite, 0 nothing.
Image compose(const BlitList& blits, const Image& sheet, const Image& background, std::vector<std::uint8_t>* layer) {
    Image picture(kWidth, kHeight);
    if (layer != nullptr) layer->assign(static_cast<std::size_t>(kWidth * kHeight), 0);
    const int across = sheet.width / kCell;
    const int sheetCells = across * (sheet.height / kCell);
    for (const Blit& blit : blits) {
        const Image* source = &background;
        int sx = 0;
        int sy = 0;
        int w = background.width;
        int h = background.height;
        std::uint8_t what = 1;
        if (blit.cell >= 0) {
            // Cells beyond the sheet are skipped.
            if (blit.cell >= sheetCells) continue;
            source = &sheet;
            // Cells run left to right, then top to bottom: with a 200-pixel-wide sheet and
            // 20-pixel cells, across is 10, so cell 23 comes from x 60, y 40.
            sx = blit.cell % across * kCell;
            sy = blit.cell / across * kCell;
            w = h = kCell;
            what = 2;
        }
        for (int j = 0; j < h; ++j) {
            const int y = blit.y + j;
            if (y < 0 || y >= kHeight) continue;
            for (int i = 0; i < w; ++i) {
                const int x = blit.x + i;
                if (x < 0 || x >= kWidth || isBlack(*source, sx + i, sy + j)) continue;
                picture.set(x, y, source->at(sx + i, sy + j));
                if (layer != nullptr) (*layer)[static_cast<std::size_t>(y * kWidth + x)] = what;
            }
        }
    }
    return picture;
}

StablePicture::StablePicture(const std::string& replayTool, int pointerX, int pointerY)
    : sheet_(loadBmp(std::string(ASSETS_DIR) + "/vobbin20.bmp")),
      background_(loadBmp(std::string(ASSETS_DIR) + "/haikei1.bmp")) {
    // Ten seconds of play, every third frame: nothing that moves covers
    // more than a few pixels between two of them.
    const auto frames = replayBlits(replayTool, 600, 3, pointerX, pointerY);
    if (frames.empty()) throw std::runtime_error("no frames replayed");
    // The first frame and its layer are the reference; every frame, the first included, is
    // compared with it pixel by pixel.
    first_ = compose(frames.front(), sheet_, background_, &layer_);
    std::vector<std::uint8_t> same(static_cast<std::size_t>(kWidth * kHeight), 1);
    for (const auto& frame : frames) {
        const Image picture = compose(frame, sheet_, background_);
        for (std::size_t i = 0; i < same.size(); ++i) {
            const std::size_t p = i * 3;
            if (picture.rgb[p] != first_.rgb[p] || picture.rgb[p + 1] != first_.rgb[p + 1] ||
                picture.rgb[p + 2] != first_.rgb[p + 2]) {
                same[i] = 0;
            }
        }
    }
    // Keep a margin of two pixels around whatever changes.
    stable_.assign(same.size(), 0);
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            // A pixel is stable only if something was painted there in the first frame and no
            // pixel within two of it either way ever changed; clamping repeats edge pixels at the
            // picture's borders.
            bool all = layer_[static_cast<std::size_t>(y * kWidth + x)] != 0;
            for (int j = -2; j <= 2 && all; ++j) {
                for (int i = -2; i <= 2 && all; ++i) {
                    const int u = std::clamp(x + i, 0, kWidth - 1);
                    const int v = std::clamp(y + j, 0, kHeight - 1);
                    all = same[static_cast<std::size_t>(v * kWidth + u)] != 0;
                }
            }
            stable_[static_cast<std::size_t>(y * kWidth + x)] = all ? 1 : 0;
        }
    }
}

// Every pixel of the rectangle must be stable; an empty rectangle counts as stable.
bool StablePicture::stableRect(int x, int y, int w, int h) const {
    for (int j = y; j < y + h; ++j) {
        for (int i = x; i < x + w; ++i) {
            if (!stable(i, j)) return false;
        }
    }
    return true;
}

std::vector<SamplePoint> StablePicture::samples(int count) const {
    // A grid whose steps do not divide the 20-pixel cells, so its points
    // fall on every part of a cell; none in the two text lines at the top.
    std::vector<SamplePoint> plain;
    std::vector<SamplePoint> sprite;
    for (int y = 47; y < kHeight; y += 13) {
        for (int x = 3; x < kWidth; x += 17) {
            if (!stable(x, y)) continue;
            const Rgb colour = first_.at(x, y);
            const auto what = layer_[static_cast<std::size_t>(y * kWidth + x)];
            if (what == 1) {
                plain.push_back({x, y, colour, false});
            } else if (what == 2 && !near(colour, background_.at(x, y), 40)) {
                // Only where the sprite shows against the background.
                sprite.push_back({x, y, colour, true});
            }
        }
    }
    std::vector<SamplePoint> chosen;
    for (const auto* list : {&plain, &sprite}) {
        // Takes up to count points from each list, spread evenly: with 50 points and count 10,
        // indices 0, 5, 10 up to 45. An empty list gives n 0 and contributes nothing.
        const int n = std::min(count, static_cast<int>(list->size()));
        for (int k = 0; k < n; ++k) chosen.push_back((*list)[static_cast<std::size_t>(k * static_cast<int>(list->size()) / n)]);
    }
    return chosen;
}

std::string mismatches(const Image& shot, const std::vector<SamplePoint>& points, int tolerance) {
    // An empty shot returns a message, never the empty string that means a match.
    if (shot.empty()) return "no screenshot";
    std::ostringstream text;
    int count = 0;
    for (const auto& p : points) {
        const Rgb got = shot.at(p.x, p.y);
        if (near(got, p.colour, tolerance)) continue;
        // Every mismatch is counted, but only the first eight are described.
        if (++count <= 8) {
            text << " (" << p.x << "," << p.y << (p.sprite ? " sprite" : " background") << ") expected "
                 << p.colour << " got " << got << ";";
        }
    }
    if (count == 0) return "";
    return std::to_string(count) + " of " + std::to_string(points.size()) + " points differ:" + text.str();
}

int textPixels(const Image& shot, const Image& withoutText, int x, int y, int w, int h,
               const StablePicture* stableOnly) {
    int count = 0;
    for (int j = y; j < y + h; ++j) {
        for (int i = x; i < x + w; ++i) {
            if (stableOnly != nullptr && !stableOnly->stable(i, j)) continue;
            // The thin serif face is drawn smoothed: few of its pixels are
            // pure white, but all of them are light and well above what lies
            // behind.
            const Rgb s = shot.at(i, j);
            const Rgb e = withoutText.at(i, j);
            // E.g. a shot pixel 160,160,160 over 50,50,50 counts: its lowest channel is at least
            // 140, and 480 is at least 150 plus 150.
            const bool light = std::min({s.r, s.g, s.b}) >= 140;
            const bool brighter = s.r + s.g + s.b >= e.r + e.g + e.b + 150;
            count += light && brighter ? 1 : 0;
        }
    }
    return count;
}

// True if the grid cell at col,row matches any of the listed sheet cells under near's default
// tolerance; where the sprite is black, the stable picture's background is expected instead.
bool cellShows(const Image& shot, const StablePicture& picture, int col, int row, std::initializer_list<int> cells) {
    const Image& sheet = picture.sheet();
    const int across = sheet.width / kCell;
    for (const int cell : cells) {
        bool same = true;
        for (int j = 0; j < kCell && same; ++j) {
            for (int i = 0; i < kCell && same; ++i) {
                const int x = col * kCell + i;
                const int y = row * kCell + j;
                const Rgb over = sheet.at(cell % across * kCell + i, cell / across * kCell + j);
                const bool clear = over.r == 0 && over.g == 0 && over.b == 0;
                same = near(shot.at(x, y), clear ? picture.background().at(x, y) : over);
            }
        }
        if (same) return true;
    }
    return false;
}

// Samples every fourth pixel each way; more than half must be non-black, e.g. a 100x100 shot gives
// 625 samples and needs at least 313 lit.
bool showsPicture(const Image& shot) {
    if (shot.empty()) return false;
    int lit = 0;
    for (int y = 0; y < shot.height; y += 4) {
        for (int x = 0; x < shot.width; x += 4) {
            const Rgb c = shot.at(x, y);
            lit += c.r != 0 || c.g != 0 || c.b != 0 ? 1 : 0;
        }
    }
    return lit * 2 > (shot.width / 4) * (shot.height / 4);
}

std::string keepForLook(const Image& shot, const std::string& name) {
    // Saved in the system's temporary folder, outside the GameFolder, so the file outlives the
    // folder's removal.
    const std::string path = (fs::temp_directory_path() / ("program-window-" + name + ".png")).string();
    savePng(shot, path);
    return path;
}

const StablePicture& releasePicture() {
    // Built once on first use and shared by later callers, since building replays 600 frames and
    // composes each.
    static const StablePicture picture(REPLAY_BRENVIK, -300, -260);
    return picture;
}

const StablePicture& testPicture() {
    static const StablePicture picture(REPLAY_TOLVANE, -300, -260);
    return picture;
}

void parkPointer() { xdotool("mousemove 0 0"); }

bool waitForFirstFrame(const WindowInfo& window, int timeoutMs, const std::string& display) {
    // Grabs and checks the window every 20 ms.
    return pollUntil([&] { return showsPicture(grabWindow(window, display)); }, timeoutMs, 20);
}

// Moves the pointer between two spots and waits up to three seconds for the readout area to
// change; a window whose frames are not being drawn keeps the same readout and gives false.
bool framesRun(const WindowInfo& window) {
    const auto readout = [&] {
        return grabWindow(window).crop(kReadout.x, kReadout.y, kReadout.w, kReadout.h);
    };
    // An empty cell of either level, then a wall cell of the top row.
    movePointer(window, 110, 70);
    // Lets a frame be drawn with the pointer at the first spot before the reference readout is
    // taken.
    pauseFor(50);
    const Image before = readout();
    movePointer(window, 10, 10);
    return pollUntil([&] { return readout() != before; }, 3000);
}

// Helpers are killed without complaint, but a program still running is a failure. Then anything
// with its working folder inside the GameFolder gets up to three seconds to go before it is
// reported and killed.
void ProgramTest::TearDown() {
    for (auto& helper : helpers_) helper->kill();
    for (auto& process : processes_) {
        if (process->running()) {
            ADD_FAILURE() << "process " << process->pid() << " was still running at the end of the test";
            process->kill();
        }
    }
    // Whatever they started is gone with them, too.
    std::vector<pid_t> left;
    pollUntil(
        [&] {
            left = folder_.processesInside();
            return left.empty();
        },
        3000);
    for (const pid_t pid : left) {
        ADD_FAILURE() << "process " << pid << " was left running in the game folder";
        ::kill(pid, SIGKILL);
    }
}

Process& ProgramTest::startHelper(const Launch& launch, const std::string& label) {
    // Helpers run in out rather than play, so processesInside does not count them; their output
    // file is named by label and index, e.g. the first helper labelled keys writes keys-0.txt.
    const std::string output = folder_.out() + "/" + label + "-" + std::to_string(helpers_.size()) + ".txt";
    helpers_.push_back(std::make_unique<Process>(launch, folder_.out(), output));
    return *helpers_.back();
}

Process& ProgramTest::start(const Launch& launch, const std::string& label) {
    // Without a label the program's file name is used, e.g. a path ending in brenvik with two
    // programs already started writes brenvik-2.txt in out.
    const std::string name = label.empty() ? fs::path(launch.argv.at(0)).filename().string() : label;
    const std::string output = folder_.out() + "/" + name + "-" + std::to_string(processes_.size()) + ".txt";
    processes_.push_back(std::make_unique<Process>(launch, folder_.play(), output));
    return *processes_.back();
}

}  // namespace progwin
