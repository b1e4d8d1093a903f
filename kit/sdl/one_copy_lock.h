// Inside of the SDL2 kit: one running copy per caption on a desktop
// (one_copy_lock.cpp).
#pragma once

#include <sys/types.h>

#include <string>

#include "unique_fd.h"

namespace kit {

// One copy per caption on a desktop: the running copy holds an advisory
// lock on a file named after the desktop and the caption, in a folder that
// only the user can write.  The kernel lets it go the moment the process
// ends, however it ends (one_copy_lock.cpp).
class InstanceGuard {
public:
    InstanceGuard() = default;
    InstanceGuard(const InstanceGuard&) = delete;
    InstanceGuard& operator=(const InstanceGuard&) = delete;
    ~InstanceGuard();

    enum class Result { Taken, Busy, NoDisplay, Failed };
    // Takes the lock for this caption on the display that DISPLAY names;
    // errorText says why on failure.
    Result take(const std::string& caption, std::string& errorText);
    // The lock file, once taken.
    const std::string& path() const { return path_; }

private:
    UniqueFd folder_;
    UniqueFd lock_;
    std::string name_;   // in folder_
    std::string path_;
    pid_t owner_ = 0;    // the process that took the lock
};

// The lock file's name for a display (as DISPLAY spells it) and a caption:
// one name for every spelling of one desktop (":0", ":0.0", "unix:0"), and
// always one safe path component, hashed where the two would not make one.
std::string guardFileName(const std::string& display, const std::string& caption);
// Opens the folder at `path` if it is fit to hold files no other user may
// touch: a folder (not a link to one) of this user's, closed to group and
// others.  Otherwise nothing, and why.
UniqueFd openPrivateFolder(const std::string& path, std::string& why);
// The lock's folder: runtimeDir (XDG_RUNTIME_DIR, may be null) where it is
// fit, else `fallback`, made if missing and held to the same checks.  Sets
// path to the one opened, or why none is fit.
UniqueFd openGuardFolder(const char* runtimeDir, const std::string& fallback, std::string& path, std::string& why);

}  // namespace kit
