// The scripted kit's own calls for tests: the script, and what was recorded
// (see scripted_kit.h).  The kit's operations are in the other scripted_*.cpp
// files, one concern a file as in the SDL kit.
#include "scripted_kit.h"

#include "handle_ranges.h"
#include "scripted_state.h"

namespace scripted {
namespace {

// Copies, in their recorded order, the items of one frame; a negative frame gives all of them.
template <class T>
std::vector<T> ofFrame(const std::vector<T>& all, int frame) {
    std::vector<T> out;
    for (const T& item : all) {
        if (frame < 0 || item.frame == frame) out.push_back(item);
    }
    return out;
}

// The same for (frame, value) pairs, returning only the values.
template <class T>
std::vector<T> valuesOfFrame(const std::vector<std::pair<int, T>>& all, int frame) {
    std::vector<T> out;
    for (const auto& [f, value] : all) {
        if (frame < 0 || f == frame) out.push_back(value);
    }
    return out;
}

}  // namespace

// A function-local static: the single state that every scripted file reaches through here, built
// on the first call.
State& state() {
    static State s;
    return s;
}

// Replaces everything with defaults, hooks and handles included.
void reset() { state() = State{}; }
// Each given frame becomes a run of one.
void setFrames(const std::vector<FrameInput>& frames) {
    State& s = state();
    s.script.clear();
    s.scriptFrames = 0;
    for (const FrameInput& in : frames) addFrames(in);
}
void addFrames(const FrameInput& in, int count) {
    // A count of zero or less adds no run, so every run holds at least one frame and scriptFrames
    // stays the sum of the counts.
    if (count <= 0) return;
    state().script.push_back({in, count});
    state().scriptFrames += count;
}
void streamFrames(std::function<bool(FrameInput&, int&)> next) { state().stream = std::move(next); }
void failStart() { state().startFails = true; }
void closeAt(int frame, ClosePoint where) { state().closes.emplace_back(frame, where); }
// A second call for the same frame replaces the earlier wait.
void deactivateAt(int frame, uint32_t ms) { state().inactive[frame] = ms; }
void setClock(uint32_t ms) { state().clock = ms; }
uint32_t clock() { return state().clock; }
void onFrameStart(std::function<void(int)> hook) { state().frameStartHook = std::move(hook); }
void onFrameEnd(std::function<void(int)> hook) { state().frameEndHook = std::move(hook); }
int currentFrame() { return state().frame; }
bool started() { return state().started; }

void setRecording(bool on) { state().recording = on; }
void onFileWork(std::function<void(bool)> hook) { state().fileWorkHook = std::move(hook); }

// Only the records are dropped; the script, handles, clock and frame count stay.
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

// Gives the argument text of each call of that operation, in order; a negative frame takes every
// frame.
std::vector<std::string> callsOf(const std::string& op, int frame) {
    std::vector<std::string> out;
    for (const Call& call : state().calls) {
        if (call.op == op && (frame < 0 || call.frame == frame)) out.push_back(call.args);
    }
    return out;
}

// A handle outside the image range or past the last image finds nothing and gives "".
std::string imageFile(int handle) {
    const Image* found = kit::named(state().images, kit::kGraphHandleBase, handle);
    return found ? found->file : "";
}

std::string soundFile(int handle) {
    const std::string* found = kit::named(state().sounds, kit::kSoundHandleBase, handle);
    return found ? *found : "";
}

}  // namespace scripted
