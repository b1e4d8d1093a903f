/*
 * Builds the launches the window tests start: each program by its path with SDL's dummy audio
 * driver set, and, when run as root, the same command wrapped in setpriv with every capability
 * given up.
 */
#include "programs.h"

#include <unistd.h>

namespace progwin {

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

Launch boundByFileModes(const Launch& launch) {
    // An ordinary user is already held to file modes, so the launch is returned unchanged.
    if (geteuid() != 0) return launch;
    Launch bound = launch;
    bound.argv = {"setpriv", "--inh-caps=-all", "--bounding-set=-all", "--"};
    bound.argv.insert(bound.argv.end(), launch.argv.begin(), launch.argv.end());
    return bound;
}

}  // namespace progwin
