// The SDL2 kit: decoding an asset in a bounded child, the line behind the
// file checks.  Whatever a file does to its decoder, loading it costs at
// most a few seconds and a few hundred megabytes, and the window's
// messages are handled all the while, so that a closed window or a quit
// signal ends the game promptly even during a long load.
#include "sdl_state.h"

namespace kit {
namespace {

// What decoding one asset may cost: the game's own assets take a few
// milliseconds and megabytes each, a file that needs more than this is
// broken or hostile.
constexpr int kDecodeCpuSeconds = 2;
constexpr std::size_t kDecodeMemoryBytes = 256u << 20;
// A decoder stuck without using CPU (on a lock that another thread of the
// game held when the child was made) is given up on as well.
constexpr int kDecodeWallMilliseconds = 5000;

}  // namespace

std::string failure(const char* error) {
    return error != nullptr && *error != '\0' ? error : "no reason given";
}

std::optional<std::vector<std::uint8_t>> decodeInChild(State& kit, const char* operation, const char* file,
                                                       std::size_t maxAnswerBytes, const ChildWork& work) {
    // Once the game is ending, nothing more is loaded: it reaches its frame
    // loop and ends there.
    if (kit.closed) {
        refuseAsset(operation, file, "the window is closed");
        return std::nullopt;
    }
    const ChildLimits limits{kDecodeCpuSeconds, kDecodeMemoryBytes, kDecodeWallMilliseconds, maxAnswerBytes};
    ChildResult result = runInChild(work, limits, [&kit] {
        pumpEvents(kit);
        return !kit.closed;
    });
    switch (result.end) {
        case ChildEnd::Answered: return std::move(result.answer);
        case ChildEnd::Failed:
            logOnce(std::string(operation) + ": \"" + file + "\" did not load: " + result.why);
            break;
        case ChildEnd::Stopped: refuseAsset(operation, file, "the window was closed while it loaded"); break;
        default: refuseAsset(operation, file, "decoding " + result.why); break;
    }
    return std::nullopt;
}

}  // namespace kit
