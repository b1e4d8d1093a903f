// The scripted kit: sounds and tunes, taken or refused as the SDL kit takes
// them, and each one started recorded by its file name.
#include "handle_ranges.h"
#include "kit.h"
#include "scripted_state.h"

namespace scripted {
namespace {

bool soundLoads(const char* file) {
    // The SDL kit's mixer format where the device takes its default.
    const auto check = [](kit::Bytes bytes) { return kit::checkWave(bytes, kit::MixerFormat{}); };
    return checkedFile(file, kit::kMaxSoundFileBytes, check).ok;
}

bool tuneLoads(const char* file) { return checkedFile(file, kit::kMaxMusicFileBytes, kit::checkMidi).ok; }

}  // namespace
}  // namespace scripted

using scripted::state;

int OpenSoundFile(const char* file, int voices, int flags) {
    scripted::record("OpenSoundFile",
                     [&] { return scripted::quoted(file) + "," + scripted::joined(voices, flags); });
    if (!state().started || voices < 1 || voices > kMaxVoices || !scripted::soundLoads(file)) return -1;
    return kit::added(state().sounds, kit::kSoundHandleBase, std::string(file));
}

int StartSound(int handle, int once, int fromStart) {
    scripted::record("StartSound", [&] { return scripted::joined(handle, once, fromStart); });
    const std::string file = scripted::soundFile(handle);
    if (!state().started || file.empty()) return -1;
    if (state().recording) state().soundsStarted.emplace_back(state().frame, file);
    return 0;
}

int StartMusicFile(const char* file, int once) {
    scripted::record("StartMusicFile", [&] { return scripted::quoted(file) + "," + scripted::joined(once); });
    if (!state().started || !scripted::tuneLoads(file)) return -1;
    if (state().recording) state().music.emplace_back(state().frame, file);
    return 0;
}

int HaltMusic() {
    scripted::record("HaltMusic");
    return 0;
}
