// The scripted kit: reading the asset files the game names, as the SDL kit
// reads them.  Each loader then passes the bytes through the same check as
// the SDL kit's, so that what it refuses, this kit refuses too.
#include "asset_checks.h"
#include "scripted_state.h"

namespace scripted {

bool readAsset(const char* file, std::size_t maxBytes, std::vector<std::uint8_t>& bytes) {
    std::string why;
    return file != nullptr && kit::readAssetFile(file, maxBytes, bytes, why);
}

}  // namespace scripted
