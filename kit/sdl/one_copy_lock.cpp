// One running copy per caption on a desktop.
//
// The running copy holds an advisory lock (flock) on a file named after the
// desktop and the caption, in a folder that only the user can write: the
// session's runtime folder ($XDG_RUNTIME_DIR), or where there is none fit
// for it, a folder of the kit's own in /tmp.  No other account can create,
// replace or lock a file there, so none can keep the game from starting;
// nothing is asked of the X server, so a copy stopped at any point holds up
// no other program; and the kernel drops the lock the moment the process
// ends, however it ends, so a copy that crashed or was killed never leaves
// it held.  Of two copies started at once, the kernel gives the lock to one.
// A child forked from the game shares the lock (no exec closes it), so it
// stays held until such a child has ended too: a child must not outlive the
// game.
#include "one_copy_lock.h"

#include <X11/Xlib.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string_view>

namespace kit {
namespace {

// Takes of the lock that find its name gone or changed (a copy stopping at
// that moment removes it) before the kit gives up.
constexpr int kLockAttempts = 5;
// Longest lock file name spelled out; longer ones are hashed.
constexpr std::size_t kLongestName = 200;

std::string systemError() { return std::strerror(errno); }

std::string octal(mode_t mode) {
    char text[8];
    std::snprintf(text, sizeof text, "%04o", static_cast<unsigned>(mode & 07777));
    return text;
}

// The desktop a display name leads to, one spelling for each: the local
// server as ":N" (the name may say "unix", or no host at all), another
// host's as "host:N"; the screen is left out, since every screen of a
// server is one desktop.  A name this cannot read is kept as it is.  The
// forms are Xlib's: [protocol/][host]:display[.screen].
std::string desktopOf(const std::string& display) {
    const std::size_t slash = display.rfind('/');
    const std::string protocol = slash == std::string::npos ? "" : display.substr(0, slash);
    const std::string rest = slash == std::string::npos ? display : display.substr(slash + 1);
    const std::size_t colon = rest.rfind(':');
    if (colon == std::string::npos) return display;
    std::string number = rest.substr(colon + 1);
    std::string screen = "0";
    if (const std::size_t dot = number.find('.'); dot != std::string::npos) {
        screen = number.substr(dot + 1);
        number.resize(dot);
    }
    const auto digits = [](const std::string& text) {
        return !text.empty() && text.size() < 10 && text.find_first_not_of("0123456789") == std::string::npos;
    };
    if (!digits(number) || !digits(screen)) return display;
    std::string host = rest.substr(0, colon);
    for (char& c : host) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');   // host names ignore case
    }
    const bool local = protocol == "unix" || host.empty() || host == "unix";
    return (local ? "" : host) + ":" + std::to_string(std::stoul(number));
}

bool readableDesktop(const std::string& desktop) {
    for (const char c : desktop) {
        const bool letterOrDigit = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
        if (!letterOrDigit && std::string_view(".:_-").find(c) == std::string_view::npos) return false;
    }
    return true;
}

bool readableCaption(const std::string& caption) {
    for (const unsigned char c : caption) {
        if (c < 0x20 || c > 0x7e || c == '/') return false;
    }
    return true;
}

std::string hashed(const std::string& text) {
    std::uint64_t hash = 14695981039346656037ull;   // FNV-1a
    for (const unsigned char c : text) {
        hash ^= c;
        hash *= 1099511628211ull;
    }
    char hex[17];
    std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(hash));
    return hex;
}

// Whether the display answers; on failure, why, as the start reports it.
bool displayAnswers(const char* name, std::string& why) {
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        why = name == nullptr || name[0] == '\0' ? std::string("no display (DISPLAY is not set)")
                                                 : "no display (cannot connect to \"" + std::string(name) + "\")";
        return false;
    }
    XCloseDisplay(display);
    return true;
}

}  // namespace

std::string guardFileName(const std::string& display, const std::string& caption) {
    // Spelled out where that is safe, and hashed otherwise.  The desktop
    // never holds '@' and a hashed name starts with '#', which no desktop
    // does, so two different pairs never share a name spelled out.
    const std::string desktop = desktopOf(display);
    const std::string plain = "quillobe-" + desktop + "@" + caption + ".lock";
    if (readableDesktop(desktop) && readableCaption(caption) && plain.size() <= kLongestName) return plain;
    return "quillobe-#" + hashed(desktop + '\0' + caption) + ".lock";
}

UniqueFd openPrivateFolder(const std::string& path, std::string& why) {
    // Opened without following a link, and checked through the open folder
    // itself, so that nothing can swap it between the check and the use.
    std::string name = path;
    while (name.size() > 1 && name.back() == '/') name.pop_back();   // "x/" would follow a link
    UniqueFd folder(open(name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    struct stat info {};
    if (!folder) {
        const int error = errno;
        struct stat link {};
        if (lstat(name.c_str(), &link) == 0 && S_ISLNK(link.st_mode)) {
            why = path + " is a link";
        } else {
            why = path + (error == ENOTDIR ? " is not a folder" : ": " + std::string(std::strerror(error)));
        }
        return {};
    }
    if (fstat(folder.get(), &info) != 0) {
        why = path + ": " + systemError();
        return {};
    }
    if (info.st_uid != geteuid()) {
        why = path + " belongs to user " + std::to_string(info.st_uid) + ", not to this user (" +
              std::to_string(geteuid()) + ")";
        return {};
    }
    if ((info.st_mode & 077) != 0) {
        why = path + " has mode " + octal(info.st_mode) + ": other users may use it";
        return {};
    }
    return folder;
}

UniqueFd openGuardFolder(const char* runtimeDir, const std::string& fallback, std::string& path, std::string& why) {
    if (runtimeDir != nullptr && runtimeDir[0] == '/') {
        UniqueFd folder = openPrivateFolder(runtimeDir, why);
        if (folder) {
            path = runtimeDir;
            return folder;
        }
    }
    if (mkdir(fallback.c_str(), 0700) != 0 && errno != EEXIST) {
        why = "cannot make " + fallback + ": " + systemError();
        return {};
    }
    UniqueFd folder = openPrivateFolder(fallback, why);
    if (!folder) {
        why = "no folder of this user's alone to hold the one-copy lock: " + why;
        return {};
    }
    path = fallback;
    return folder;
}

InstanceGuard::~InstanceGuard() {
    // The name goes while the lock is still held: a copy that opened the
    // file just before finds it unnamed once it gets the lock, and takes the
    // name again.  Only the process that took the lock removes it: a child
    // forked from it and ending on its own must leave it.
    if (lock_ && owner_ == getpid()) unlinkat(folder_.get(), name_.c_str(), 0);
}

InstanceGuard::Result InstanceGuard::take(const std::string& caption, std::string& errorText) {
    const char* display = std::getenv("DISPLAY");
    if (!displayAnswers(display, errorText)) return Result::NoDisplay;
    std::string folderPath;
    UniqueFd folder = openGuardFolder(std::getenv("XDG_RUNTIME_DIR"),
                                      "/tmp/quillobe-" + std::to_string(geteuid()), folderPath, errorText);
    if (!folder) return Result::Failed;
    const std::string name = guardFileName(display != nullptr ? display : "", caption);
    const std::string path = folderPath + "/" + name;
    for (int attempt = 0; attempt < kLockAttempts; ++attempt) {
        UniqueFd lock(openat(folder.get(), name.c_str(),
                             O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0600));
        if (!lock) {
            errorText = "cannot open " + path + ": " + systemError();
            return Result::Failed;
        }
        if (flock(lock.get(), LOCK_EX | LOCK_NB) != 0) {
            if (errno == EWOULDBLOCK) return Result::Busy;
            errorText = "cannot lock " + path + ": " + systemError();
            return Result::Failed;
        }
        struct stat held {};
        struct stat named {};
        if (fstat(lock.get(), &held) == 0 && fstatat(folder.get(), name.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0 &&
            sameFile(held, named)) {
            folder_ = std::move(folder);
            lock_ = std::move(lock);
            name_ = name;
            path_ = path;
            owner_ = getpid();
            return Result::Taken;
        }
    }
    errorText = path + " kept changing while it was locked";
    return Result::Failed;
}

}  // namespace kit
