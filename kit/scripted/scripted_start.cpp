// The scripted kit: the settings made before the start, StartKit and
// ShutdownKit.  The start succeeds unless the test said it fails.
#include "kit.h"
#include "scripted_state.h"

using scripted::state;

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

int ShutdownKit() {
    scripted::record("ShutdownKit");
    if (!state().started) return -1;
    state().started = false;
    return 0;
}
