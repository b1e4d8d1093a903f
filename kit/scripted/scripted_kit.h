// The scripted kit: the operations of kit.h without a window, for tests and
// the replay tool.  Input comes from a per-frame script, the clock moves only
// when the game waits or sleeps, and every call is recorded.
//
// Frames are counted the way the game's loop runs them: frame n begins at the
// loop-head ProcessMessage and ends at the Escape test, TestKeyDown(1), of the
// end-of-frame step.  Calls made before the first frame belong to frame 0.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace scripted {

// What the player does in one frame.
struct FrameInput {
    int x = 0;            // ReadMousePosition
    int y = 0;
    int buttons = 0;      // ReadMouseButtons, bit 0 left
    bool space = false;   // TestKeyDown(57)
    bool escape = false;  // TestKeyDown(1)
};

// Where in a frame the window is closed.
enum class ClosePoint {
    LoopHead,    // the loop-head ProcessMessage of that frame returns -1
    EndOfFrame,  // the end-of-frame ProcessMessage (before the present) returns -1
    DuringWait,  // during WaitWithMessages of that frame: the wait ends early
};

// One recorded kit call: the operation's name and its arguments as text
// (strings quoted, e.g. OpenGraphFile("haikei1.bmp",0)).
struct Call {
    int frame;
    std::string op;
    std::string args;
    std::string text() const { return op + "(" + args + ")"; }
};

struct Blit {
    int frame;
    int x, y;
    int handle;
    int sheetCell;  // index of the sheet cell for handles made by SliceGraphFile, else -1
};

struct Text {
    int frame;
    int x, y;
    std::string text;   // as printed
    int color;
};

// Forget everything: script, records, handles, clock (0), window state.
// StartKit will succeed and the window stays open while the script lasts.
void reset();

// The input of frames 1, 2, ...; once they are used up the window counts as
// closed and the next loop-head ProcessMessage returns -1.  addFrames appends
// `count` frames of one input in constant memory, however large the count.
void setFrames(const std::vector<FrameInput>& frames);
void addFrames(const FrameInput& input, int count = 1);
// Frames that follow the scripted ones, asked for as the game reaches them:
// `next` gives the input of the next run of frames and how many frames it
// lasts (0 asks again), or false when there are no more.  However long the
// stream, the kit keeps only the run being played.
void streamFrames(std::function<bool(FrameInput& input, int& count)> next);

void failStart();                              // StartKit returns -1
void closeAt(int frame, ClosePoint where);     // close the window in that frame
void deactivateAt(int frame, uint32_t ms);     // the loop head of that frame waits ms while inactive
void setClock(uint32_t ms);
uint32_t clock();

// Hooks into the game's own frame: onFrameStart runs inside the loop-head
// ProcessMessage that starts frame n (only when it returns 0); onFrameEnd runs
// inside TestKeyDown(1) of frame n, before it returns.
void onFrameStart(std::function<void(int frame)> hook);
void onFrameEnd(std::function<void(int frame)> hook);

int currentFrame();                            // 0 before the first frame
bool started();                                // StartKit succeeded and ShutdownKit not yet called

// Recording on (the default) or off.  Off, the kit keeps no record and makes
// no allocation of its own while the game runs, but for its file work: for
// long runs and for counting the game's own allocations.
void setRecording(bool on);

// The kit reads and checks each asset file the game names, as the SDL kit
// does, and that allocates.  The hook is called with true before that work
// and with false after it, so that a count of the game's own allocations
// can leave it out.
void onFileWork(std::function<void(bool working)> hook);

// Drop every record so far (long runs call this as they go).
void clearRecords();

const std::vector<Call>& calls();
const std::vector<Blit>& blits();
const std::vector<Text>& texts();
std::vector<std::string> callsOf(const std::string& op, int frame = -1);  // args of each call
std::vector<std::string> soundsStarted(int frame = -1);   // file names, in order
std::vector<std::string> musicStarted(int frame = -1);
std::vector<int> sleeps(int frame = -1);                  // Sleep milliseconds
std::vector<Blit> blitsOf(int frame);
std::vector<Text> textsOf(int frame);

// The file behind a loaded handle ("" for none).  Images and sounds are
// numbered from bases of their own, as in the SDL kit (handle_ranges.h).
std::string imageFile(int handle);
std::string soundFile(int handle);

}  // namespace scripted
