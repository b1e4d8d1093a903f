// The scripted kit: see scripted_kit.h.
#include "scripted_kit.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <map>
#include <utility>

#include "handle_ranges.h"
#include "kit.h"

namespace scripted {
namespace {

// Where an image handle came from: the file, and for a cell made by SliceGraphFile, its index in
// the requested grid, counted across and then down. Blits carry this index so that a check can
// tell which cell was drawn.
struct Image {
    std::string file;
    int sheetCell;  // -1 for a whole image
};

// `count` frames of the same input.
struct Run {
    FrameInput input;
    int64_t count;
};

// All of the kit's state is in this one object. reset() replaces it whole, so each field's default
// value is its value at the start of a test.
struct State {
    // The script as runs, so that a long stretch of one input costs one entry.
    std::vector<Run> script;
    int64_t scriptFrames = 0;  // the frames of all runs together
    // run and usedOfRun are a cursor into script. With runs {A×2, B×1}, frames 1 and 2 take A, and
    // frame 3 moves run on to B.
    size_t run = 0;            // the run the current frame came from
    int64_t usedOfRun = 0;     // its frames begun so far
    // Frames after the script, asked for as they are reached.
    std::function<bool(FrameInput&, int&)> stream;
    FrameInput streamed;       // the input of the streamed run being played
    int streamedLeft = 0;      // its frames not yet begun
    FrameInput current;        // the input of the current frame
    bool startFails = false;
    // Checked by closesAt, where the first match wins, so adding the same pair twice does nothing
    // more.
    std::vector<std::pair<int, ClosePoint>> closes;
    // Milliseconds added to the clock just before the keyed frame begins. Calling deactivateAt
    // again for the same frame replaces the earlier value.
    std::map<int, uint32_t> inactive;
    uint32_t clock = 0;
    std::function<void(int)> frameStartHook;
    std::function<void(int)> frameEndHook;

    // While false, no calls, blits, texts, sleeps or sounds are stored, and argument strings are
    // never built. Frames, handles and the clock still move on.
    bool recording = true;
    bool started = false;
    bool closed = false;
    // Set when ProcessMessage begins a frame and cleared when TestKeyDown tests the escape key. It
    // decides whether the next ProcessMessage is a loop head or the end-of-frame check.
    bool inFrame = false;
    // Stays 0 until the first frame begins, so start-up records carry frame 0 and input() gives
    // the empty input.
    int frame = 0;

    std::vector<Image> images;         // handle kGraphHandleBase + index
    std::vector<std::string> sounds;   // handle kSoundHandleBase + index

    std::vector<Call> calls;
    std::vector<Blit> blits;
    std::vector<Text> texts;
    std::vector<std::pair<int, int>> sleeps;                 // frame, ms
    std::vector<std::pair<int, std::string>> soundsStarted;  // frame, file
    std::vector<std::pair<int, std::string>> music;          // frame, file
};

// A function-local static: it is built on first use and shared by every operation in the kit.
State& state() {
    static State s;
    return s;
}

void record(const char* op) {
    if (state().recording) state().calls.push_back({state().frame, op, ""});
}

// The arguments are only put into words while recording.
template <class Args>
void record(const char* op, Args&& args) {
    // args is a callable that returns the argument string, so the string is built only when the
    // call will actually be stored.
    if (state().recording) state().calls.push_back({state().frame, op, args()});
}

// A null text is written as an empty pair of quotes.
std::string quoted(const char* text) { return std::string("\"") + (text ? text : "") + "\""; }

template <class... Ints>
std::string joined(Ints... values) {
    std::string out;
    ((out += (out.empty() ? "" : ",") + std::to_string(values)), ...);
    return out;
}

bool closesAt(int frame, ClosePoint where) {
    for (const auto& [f, w] : state().closes) {
        if (f == frame && w == where) return true;
    }
    return false;
}

const FrameInput& input() {
    static const FrameInput none;
    const State& s = state();
    // Before frame 1 no input has been taken, so every field reads as the default FrameInput.
    return s.frame < 1 ? none : s.current;
}

// Takes the next streamed frame's input; false when the stream has ended.
bool nextStreamedInput() {
    State& s = state();
    // Keeps asking the stream until it hands back a run with at least one frame, so runs it gives
    // with a count of 0 or less are skipped. A missing stream, or a false answer, ends the input.
    while (s.streamedLeft <= 0) {
        if (!s.stream || !s.stream(s.streamed, s.streamedLeft)) return false;
    }
    s.streamedLeft--;
    s.current = s.streamed;
    return true;
}

// Takes the next frame's input from the script, then from the stream; false
// when both are used up.
bool nextInput() {
    State& s = state();
    // frame counts the frames begun so far. With scriptFrames 3, frames 1 to 3 come from the
    // script, and the fourth request goes to the stream.
    if (s.frame >= s.scriptFrames) return nextStreamedInput();
    // Moves past runs whose frames are all used. addFrames stores only counts of 1 or more, and
    // frame < scriptFrames guarantees that a run with frames left exists, so the loop stays inside
    // script.
    while (s.usedOfRun == s.script[s.run].count) {
        s.run++;
        s.usedOfRun = 0;
    }
    s.usedOfRun++;
    s.current = s.script[s.run].input;
    return true;
}

// The first bytes of a file, or "" when it cannot be read.
std::string head(const char* file, size_t bytes) {
    if (!file) return {};
    std::ifstream in(file, std::ios::binary);
    std::string data(bytes, '\0');
    // Reads up to `bytes` bytes, then shrinks the string to what was actually read. A file that is
    // missing or too short gives a shorter string, which the callers test by size.
    in.read(data.data(), static_cast<std::streamsize>(bytes));
    data.resize(static_cast<size_t>(in.gcount()));
    return data;
}

// Reads 4 bytes as a little-endian signed value; the caller must ensure that at + 3 lies inside
// data.
int32_t le32(const std::string& data, size_t at) {
    return static_cast<int32_t>(static_cast<uint32_t>(static_cast<unsigned char>(data[at])) |
                                static_cast<uint32_t>(static_cast<unsigned char>(data[at + 1])) << 8 |
                                static_cast<uint32_t>(static_cast<unsigned char>(data[at + 2])) << 16 |
                                static_cast<uint32_t>(static_cast<unsigned char>(data[at + 3])) << 24);
}

// The pixel size of an image the SDL kit would load, or false when it would not.
bool imageSize(const char* file, int& width, int& height) {
    const std::string data = head(file, 64);
    // A BMP keeps its width at byte 18 and its height at byte 22, both little-endian, so 26 bytes
    // are needed. A negative height marks top-down rows, so its magnitude is used.
    if (data.size() >= 26 && data.compare(0, 2, "BM") == 0) {
        width = le32(data, 18);
        height = le32(data, 22);
        if (height < 0) height = -height;
        return width > 0 && height > 0;
    }
    // After the 8-byte PNG signature, the IHDR chunk holds the width at byte 16 and the height at
    // byte 20, big-endian. Values with the top bit set come out negative and are refused.
    if (data.size() >= 24 && data.compare(0, 8, "\x89PNG\r\n\x1a\n") == 0) {
        auto be32 = [&](size_t at) {
            return static_cast<int>(static_cast<unsigned char>(data[at]) << 24 |
                                    static_cast<unsigned char>(data[at + 1]) << 16 |
                                    static_cast<unsigned char>(data[at + 2]) << 8 |
                                    static_cast<unsigned char>(data[at + 3]));
        };
        width = be32(16);
        height = be32(20);
        return width > 0 && height > 0;
    }
    return false;
}

bool soundLoads(const char* file) {
    const std::string data = head(file, 12);
    // A WAV needs "RIFF" at byte 0 and "WAVE" at byte 8; an Ogg file needs only its 4-byte mark.
    // Nothing past these marks is checked.
    return (data.size() == 12 && data.compare(0, 4, "RIFF") == 0 &&
            data.compare(8, 4, "WAVE") == 0) ||
           (data.size() >= 4 && data.compare(0, 4, "OggS") == 0);
}

const Image* image(int handle) {
    // Every handle is refused once the kit is not started, so a handle made before ShutdownKit can
    // no longer be blitted. imageFile skips this check.
    if (!state().started) return nullptr;
    return kit::named(state().images, kit::kGraphHandleBase, handle);
}

void addText(int x, int y, std::string text, int color) {
    if (!state().recording) return;
    state().texts.push_back({state().frame, x, y, std::move(text), color});
}

template <class T>
std::vector<T> ofFrame(const std::vector<T>& all, int frame) {
    std::vector<T> out;
    for (const T& item : all) {
        // A negative frame selects records from every frame.
        if (frame < 0 || item.frame == frame) out.push_back(item);
    }
    return out;
}

template <class T>
std::vector<T> valuesOfFrame(const std::vector<std::pair<int, T>>& all, int frame) {
    std::vector<T> out;
    for (const auto& [f, value] : all) {
        if (frame < 0 || f == frame) out.push_back(value);
    }
    return out;
}

}  // namespace

void reset() { state() = State{}; }
void setFrames(const std::vector<FrameInput>& frames) {
    State& s = state();
    s.script.clear();
    s.scriptFrames = 0;
    // Rebuilds the script from the list, one addFrames call per entry.
    for (const FrameInput& in : frames) addFrames(in);
}
void addFrames(const FrameInput& in, int count) {
    // A count of zero or less is ignored, which keeps every run at one frame or more, as
    // nextInput's loop requires.
    if (count <= 0) return;
    state().script.push_back({in, count});
    state().scriptFrames += count;
}
void streamFrames(std::function<bool(FrameInput&, int&)> next) { state().stream = std::move(next); }
void failStart() { state().startFails = true; }
void closeAt(int frame, ClosePoint where) { state().closes.emplace_back(frame, where); }
void deactivateAt(int frame, uint32_t ms) { state().inactive[frame] = ms; }
void setClock(uint32_t ms) { state().clock = ms; }
uint32_t clock() { return state().clock; }
void onFrameStart(std::function<void(int)> hook) { state().frameStartHook = std::move(hook); }
void onFrameEnd(std::function<void(int)> hook) { state().frameEndHook = std::move(hook); }
int currentFrame() { return state().frame; }
bool started() { return state().started; }

void setRecording(bool on) { state().recording = on; }

// Only the records are cleared; images, sounds, the clock, the frame and the script are kept.
void clearRecords() {
    State& s = state();
    s.calls.clear();
    s.blits.clear();
    s.texts.clear();
    s.sleeps.clear();
    s.soundsStarted.clear();
    s.music.clear();
}

const std::vector<Call>& calls() { return state().calls; }
const std::vector<Blit>& blits() { return state().blits; }
const std::vector<Text>& texts() { return state().texts; }
std::vector<Blit> blitsOf(int frame) { return ofFrame(state().blits, frame); }
std::vector<Text> textsOf(int frame) { return ofFrame(state().texts, frame); }
std::vector<std::string> soundsStarted(int frame) { return valuesOfFrame(state().soundsStarted, frame); }
std::vector<std::string> musicStarted(int frame) { return valuesOfFrame(state().music, frame); }
std::vector<int> sleeps(int frame) { return valuesOfFrame(state().sleeps, frame); }

std::vector<std::string> callsOf(const std::string& op, int frame) {
    std::vector<std::string> out;
    for (const Call& call : state().calls) {
        // Returns the argument strings of the matching calls in the order they were made.
        if (call.op == op && (frame < 0 || call.frame == frame)) out.push_back(call.args);
    }
    return out;
}

std::string imageFile(int handle) {
    const Image* found = kit::named(state().images, kit::kGraphHandleBase, handle);
    return found ? found->file : "";
}

std::string soundFile(int handle) {
    const std::string* found = kit::named(state().sounds, kit::kSoundHandleBase, handle);
    return found ? *found : "";
}

}  // namespace scripted

using scripted::state;

// --- the kit's operations ---

int ChangeWindowMode(int windowed) {
    scripted::record("ChangeWindowMode", [&] { return scripted::joined(windowed); });
    return 0;
}

int SetWindowCaption(const char* caption) {
    scripted::record("SetWindowCaption", [&] { return scripted::quoted(caption); });
    return 0;
}

int StartKit() {
    scripted::record("StartKit");
    if (state().startFails) return -1;
    state().started = true;
    return 0;
}

int ProcessMessage() {
    auto& s = state();
    // Before StartKit, after ShutdownKit, and once closed, each call is recorded and returns -1.
    if (!s.started || s.closed) {
        scripted::record("ProcessMessage");
        return -1;
    }
    if (!s.inFrame) {  // the loop head: the next frame starts here
        const int next = s.frame + 1;
        // The idle time is added before the close check, so the clock moves on even when this
        // frame then closes.
        if (auto idle = s.inactive.find(next); idle != s.inactive.end()) s.clock += idle->second;
        // The loop closes when a close is set at the loop head of the coming frame, or when the
        // script and the stream have no input left.
        if (scripted::closesAt(next, scripted::ClosePoint::LoopHead) || !scripted::nextInput()) {
            s.closed = true;
            scripted::record("ProcessMessage");
            return -1;
        }
        s.frame = next;
        s.inFrame = true;
        scripted::record("ProcessMessage");
        // The hook runs after the frame number has moved on and after this call is stored, so
        // anything the hook records carries the new frame.
        if (s.frameStartHook) s.frameStartHook(s.frame);
        return 0;
    }
    scripted::record("ProcessMessage");
    // Inside a frame, a close set at EndOfFrame for this frame ends the loop. The call is stored
    // before the check either way.
    if (scripted::closesAt(s.frame, scripted::ClosePoint::EndOfFrame)) {
        s.closed = true;
        return -1;
    }
    return 0;
}

int ShutdownKit() {
    scripted::record("ShutdownKit");
    if (!state().started) return -1;
    state().started = false;
    return 0;
}

int SelectDrawTarget(int target) {
    scripted::record("SelectDrawTarget", [&] { return scripted::joined(target); });
    // Succeeds only for the back buffer, and only while started.
    return state().started && target == kBackBuffer ? 0 : -1;
}

int EraseDrawTarget() {
    scripted::record("EraseDrawTarget");
    return state().started ? 0 : -1;
}

int OpenGraphFile(const char* file, int flags) {
    scripted::record("OpenGraphFile", [&] { return scripted::quoted(file) + "," + scripted::joined(flags); });
    int width = 0, height = 0;
    if (!state().started || !scripted::imageSize(file, width, height)) return -1;
    return kit::added(state().images, kit::kGraphHandleBase, scripted::Image{file, -1});
}

int SliceGraphFile(const char* file, int count, int across, int down, int cellWidth,
                   int cellHeight, int* handles, int flags) {
    scripted::record("SliceGraphFile", [&] { return scripted::quoted(file) + "," +
                                           scripted::joined(count, across, down, cellWidth,
                                                            cellHeight, flags); });
    // Every slot is set to -1 first, so cells that do not fit, or a failed call, leave -1. handles
    // must hold count entries.
    for (int i = 0; i < count; i++) handles[i] = -1;
    int width = 0, height = 0;
    if (!state().started || across <= 0 || cellWidth <= 0 || cellHeight <= 0 ||
        !scripted::imageSize(file, width, height)) {
        return -1;
    }
    // The grid is clipped to the image. For a 100×50 image with 32×32 cells, across 4 and down 2:
    // columns = min(4, 3) = 3 and rows = min(2, 1) = 1, so with count 8 only indices 0 to 2 get
    // handles.
    const int columns = std::min(across, width / cellWidth);
    const int rows = std::min(down, height / cellHeight);
    for (int i = 0; i < count; i++) {
        if (i / across < rows && i % across < columns) {
            handles[i] = kit::added(state().images, kit::kGraphHandleBase, scripted::Image{file, i});
        }
    }
    return 0;
}

int BlitGraph(int x, int y, int handle, int) {
    const scripted::Image* img = scripted::image(handle);
    if (!img) return -1;
    // No call is stored for a blit, only the blit itself, which carries the image's cell index.
    if (state().recording) state().blits.push_back({state().frame, x, y, handle, img->sheetCell});
    return 0;
}

int PresentFrame() {
    scripted::record("PresentFrame");
    return state().started ? 0 : -1;
}

int PackColor(int red, int green, int blue) {
    scripted::record("PackColor", [&] { return scripted::joined(red, green, blue); });
    return (red & 255) << 16 | (green & 255) << 8 | (blue & 255);
}

int ResizeDefaultFont(int size) {
    scripted::record("ResizeDefaultFont", [&] { return scripted::joined(size); });
    return 0;
}

int SelectDefaultFontFace(const char* face, int charset) {
    scripted::record("SelectDefaultFontFace", [&] { return scripted::quoted(face) + "," + scripted::joined(charset); });
    return 0;
}

int PrintFormattedText(int x, int y, int color, const char* format, ...) {
    char buffer[256];
    va_list args;
    va_start(args, format);
    std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    scripted::record("PrintFormattedText",
                     [&] { return scripted::joined(x, y, color) + "," + scripted::quoted(buffer); });
    scripted::addText(x, y, buffer, color);
    return 0;
}

int PrintText(int x, int y, const char* text, int color, int edgeColor) {
    scripted::record("PrintText", [&] { return scripted::joined(x, y) + "," + scripted::quoted(text) + "," +
                                      scripted::joined(color, edgeColor); });
    scripted::addText(x, y, text ? text : "", color);
    return 0;
}

int ReadMouseButtons() {
    scripted::record("ReadMouseButtons");
    // Goes through input(), so before the first frame the buttons read as the default value.
    return scripted::input().buttons;
}

int ReadMousePosition(int* x, int* y) {
    scripted::record("ReadMousePosition");
    *x = scripted::input().x;
    *y = scripted::input().y;
    return 0;
}

int SetCursorVisible(int visible) {
    scripted::record("SetCursorVisible", [&] { return scripted::joined(visible); });
    return 0;
}

int TestKeyDown(int scanCode) {
    scripted::record("TestKeyDown", [&] { return scripted::joined(scanCode); });
    const scripted::FrameInput& in = scripted::input();
    int held = 0;
    if (scanCode == kKeySpace) held = in.space;
    if (scanCode == kKeyEscape) held = in.escape;
    auto& s = state();
    // Testing the escape key ends the frame; testing space does not. The held value is read before
    // frameEndHook runs, and the hook sees the frame that is ending.
    if (scanCode == kKeyEscape && s.inFrame) {  // the end-of-frame step's test ends the frame
        if (s.frameEndHook) s.frameEndHook(s.frame);
        s.inFrame = false;
    }
    return held;
}

int OpenSoundFile(const char* file, int voices, int flags) {
    scripted::record("OpenSoundFile", [&] { return scripted::quoted(file) + "," + scripted::joined(voices, flags); });
    // At least one voice is needed, and the file must begin with a WAV or Ogg mark.
    if (!state().started || voices < 1 || !scripted::soundLoads(file)) return -1;
    return kit::added(state().sounds, kit::kSoundHandleBase, std::string(file));
}

int StartSound(int handle, int once, int fromStart) {
    scripted::record("StartSound", [&] { return scripted::joined(handle, once, fromStart); });
    const std::string file = scripted::soundFile(handle);
    // An unknown handle gives an empty file name, so the call fails.
    if (!state().started || file.empty()) return -1;
    if (state().recording) state().soundsStarted.emplace_back(state().frame, file);
    return 0;
}

int StartMusicFile(const char* file, int once) {
    scripted::record("StartMusicFile", [&] { return scripted::quoted(file) + "," + scripted::joined(once); });
    // The start state is not checked and the result is always 0; a null file is stored as "".
    if (state().recording) state().music.emplace_back(state().frame, file ? file : "");
    return 0;
}

int HaltMusic() {
    scripted::record("HaltMusic");
    return 0;
}

int ReadMillisecondClock(int) {
    scripted::record("ReadMillisecondClock");
    return static_cast<int>(state().clock);
}

int WaitWithMessages(int milliseconds) {
    scripted::record("WaitWithMessages", [&] { return scripted::joined(milliseconds); });
    auto& s = state();
    if (s.closed) return -1;
    if (scripted::closesAt(s.frame, scripted::ClosePoint::DuringWait)) {
        // A close set during this frame's wait moves the clock on by 1 ms only, whatever wait was
        // asked.
        s.clock += 1;  // one 1 ms sleep, then the close is seen
        s.closed = true;
        return -1;
    }
    // A negative wait counts as 0, and the unsigned clock wraps on overflow.
    s.clock += static_cast<uint32_t>(milliseconds > 0 ? milliseconds : 0);
    return 0;
}

void Sleep(int milliseconds) {
    scripted::record("Sleep", [&] { return scripted::joined(milliseconds); });
    // The requested value is stored as given, even when negative, while the clock moves on by at
    // least 0.
    if (state().recording) state().sleeps.emplace_back(state().frame, milliseconds);
    state().clock += static_cast<uint32_t>(milliseconds > 0 ? milliseconds : 0);
}
