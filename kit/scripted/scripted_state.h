// Inside of the scripted kit: the state its files share, and how they record
// the calls.  Nothing outside kit/ includes this.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "asset_checks.h"
#include "scripted_kit.h"

namespace scripted {

struct Image {
    std::string file;
    int sheetCell;  // -1 for a whole image
};

// `count` frames of the same input.
struct Run {
    FrameInput input;
    int64_t count;
};

struct State {
    // The script as runs, so that a long stretch of one input costs one entry.
    std::vector<Run> script;
    int64_t scriptFrames = 0;  // the frames of all runs together
    size_t run = 0;            // the run the current frame came from
    int64_t usedOfRun = 0;     // its frames begun so far
    // Frames after the script, asked for as they are reached.
    std::function<bool(FrameInput&, int&)> stream;
    FrameInput streamed;       // the input of the streamed run being played
    int streamedLeft = 0;      // its frames not yet begun
    FrameInput current;        // the input of the current frame
    bool startFails = false;
    std::vector<std::pair<int, ClosePoint>> closes;
    std::map<int, uint32_t> inactive;
    uint32_t clock = 0;
    std::function<void(int)> frameStartHook;
    std::function<void(int)> frameEndHook;
    std::function<void(bool)> fileWorkHook;

    bool recording = true;
    bool started = false;
    bool closed = false;
    bool inFrame = false;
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

// The one scripted kit (scripted_kit.cpp).
State& state();

// What the SDL kit's check makes of an asset file: the file read as that
// kit reads it, its bytes passed to `check`, all of it between the calls of
// the file-work hook.  A file that cannot be read gets the check's refusal.
template <class Check>
auto checkedFile(const char* file, std::size_t maxBytes, Check check) -> decltype(check(kit::Bytes{})) {
    const std::function<void(bool)>& hook = state().fileWorkHook;
    if (hook) hook(true);
    decltype(check(kit::Bytes{})) verdict{};
    {
        std::vector<std::uint8_t> bytes;
        std::string why;
        if (file != nullptr && kit::readAssetFile(file, maxBytes, bytes, why)) verdict = check(bytes);
    }
    if (hook) hook(false);
    return verdict;
}

inline void record(const char* op) {
    if (state().recording) state().calls.push_back({state().frame, op, ""});
}

// The arguments are only put into words while recording.
template <class Args>
void record(const char* op, Args&& args) {
    if (state().recording) state().calls.push_back({state().frame, op, args()});
}

inline std::string quoted(const char* text) { return std::string("\"") + (text ? text : "") + "\""; }

template <class... Ints>
std::string joined(Ints... values) {
    std::string out;
    ((out += (out.empty() ? "" : ",") + std::to_string(values)), ...);
    return out;
}

}  // namespace scripted
