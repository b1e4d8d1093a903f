// The SDL2 kit: reading the asset files the game names, with one line in
// the log for each one refused.
#include "asset_checks.h"
#include "sdl_state.h"

namespace kit {

void refuseAsset(const char* operation, const char* file, const std::string& why) {
    // The game may ask for the same file again and again (the level tune,
    // at every restart): the log says it once.
    logOnce(std::string(operation) + ": \"" + (file != nullptr ? file : "") + "\" refused: " + why);
}

bool readAsset(const char* operation, const char* file, std::size_t maxBytes, std::vector<std::uint8_t>& bytes) {
    if (file == nullptr) {
        logLine("%s: no file name", operation);
        return false;
    }
    std::string why;
    if (readAssetFile(file, maxBytes, bytes, why)) return true;
    refuseAsset(operation, file, why);
    return false;
}

SDL_RWops* readFromMemory(const std::vector<std::uint8_t>& bytes) {
    return SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
}

}  // namespace kit
