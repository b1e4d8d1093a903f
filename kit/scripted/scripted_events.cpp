// The scripted kit: the message pump and the waits.  Each loop-head
// ProcessMessage begins the next frame of the script; the window closes
// where the test said, or once the script is used up.
#include "kit.h"
#include "scripted_state.h"

namespace scripted {
namespace {

bool closesAt(int frame, ClosePoint where) {
    for (const auto& [f, w] : state().closes) {
        if (f == frame && w == where) return true;
    }
    return false;
}

// Takes the next streamed frame's input; false when the stream has ended.
bool nextStreamedInput() {
    State& s = state();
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
    if (s.frame >= s.scriptFrames) return nextStreamedInput();
    while (s.usedOfRun == s.script[s.run].count) {
        s.run++;
        s.usedOfRun = 0;
    }
    s.usedOfRun++;
    s.current = s.script[s.run].input;
    return true;
}

}  // namespace
}  // namespace scripted

using scripted::state;

int ProcessMessage() {
    auto& s = state();
    if (!s.started || s.closed) {
        scripted::record("ProcessMessage");
        return -1;
    }
    if (!s.inFrame) {  // the loop head: the next frame starts here
        const int next = s.frame + 1;
        if (auto idle = s.inactive.find(next); idle != s.inactive.end()) s.clock += idle->second;
        if (scripted::closesAt(next, scripted::ClosePoint::LoopHead) || !scripted::nextInput()) {
            s.closed = true;
            scripted::record("ProcessMessage");
            return -1;
        }
        s.frame = next;
        s.inFrame = true;
        scripted::record("ProcessMessage");
        if (s.frameStartHook) s.frameStartHook(s.frame);
        return 0;
    }
    scripted::record("ProcessMessage");
    if (scripted::closesAt(s.frame, scripted::ClosePoint::EndOfFrame)) {
        s.closed = true;
        return -1;
    }
    return 0;
}

int WaitWithMessages(int milliseconds) {
    scripted::record("WaitWithMessages", [&] { return scripted::joined(milliseconds); });
    auto& s = state();
    if (s.closed) return -1;
    if (scripted::closesAt(s.frame, scripted::ClosePoint::DuringWait)) {
        s.clock += 1;  // one 1 ms sleep, then the close is seen
        s.closed = true;
        return -1;
    }
    s.clock += static_cast<uint32_t>(milliseconds > 0 ? milliseconds : 0);
    return 0;
}
