// The scripted kit: the mouse and the keys, as the script gives them for the
// current frame.  The end-of-frame Escape test ends the frame.
#include "kit.h"
#include "scripted_state.h"

namespace scripted {
namespace {

const FrameInput& input() {
    static const FrameInput none;
    const State& s = state();
    return s.frame < 1 ? none : s.current;
}

}  // namespace
}  // namespace scripted

using scripted::state;

int ReadMouseButtons() {
    scripted::record("ReadMouseButtons");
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
    if (scanCode == kKeyEscape && s.inFrame) {  // the end-of-frame step's test ends the frame
        if (s.frameEndHook) s.frameEndHook(s.frame);
        s.inFrame = false;
    }
    return held;
}
