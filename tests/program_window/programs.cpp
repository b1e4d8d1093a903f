#include "programs.h"

#include <sys/stat.h>

#include <filesystem>

namespace progwin {

namespace fs = std::filesystem;

namespace {

Launch program(const char* path) {
    Launch launch;
    launch.argv = {path};
    launch.setEnv = {{"SDL_AUDIODRIVER", "dummy"}};
    return launch;
}

}  // namespace

Launch brenvik() { return program(BRENVIK); }
Launch tolvane() { return program(TOLVANE); }

Launch asNobody(const Launch& launch, const GameFolder& folder) {
    // The build folder may be closed to other users; a copy next to the
    // working folder is not.
    const fs::path binary = launch.argv.at(0);
    const fs::path copy = fs::path(folder.out()) / binary.filename();
    fs::copy_file(binary, copy, fs::copy_options::overwrite_existing);
    chmod(copy.c_str(), 0755);
    Launch as = launch;
    as.argv = {"setpriv", "--reuid=65534", "--regid=65534", "--clear-groups", "--", copy.string()};
    as.argv.insert(as.argv.end(), launch.argv.begin() + 1, launch.argv.end());
    as.setEnv.emplace_back("HOME", folder.out());
    return as;
}

}  // namespace progwin
