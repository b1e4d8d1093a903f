// The scripted kit: the draw target and showing the frame, which only
// succeed while the kit runs.
#include "kit.h"
#include "scripted_state.h"

using scripted::state;

int SelectDrawTarget(int target) {
    scripted::record("SelectDrawTarget", [&] { return scripted::joined(target); });
    return state().started && target == kBackBuffer ? 0 : -1;
}

int EraseDrawTarget() {
    scripted::record("EraseDrawTarget");
    return state().started ? 0 : -1;
}

int PresentFrame() {
    scripted::record("PresentFrame");
    return state().started ? 0 : -1;
}
