/*
 * Owns one folder made by mkdtemp under $TMPDIR, or /tmp when that is unset or empty, and removes
 * it with everything inside when the owner is destroyed or assigned over. A move leaves the source
 * with an empty path, so only the new owner removes the folder.
 */
#include "temp_folder.h"

#include <stdlib.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <system_error>
#include <utility>

namespace fs = std::filesystem;

TempFolder::TempFolder(const std::string& prefix) {
    const char* tmpdir = std::getenv("TMPDIR");
    const bool fromEnv = tmpdir != nullptr && *tmpdir != '\0';
    const fs::path parent = fromEnv ? tmpdir : "/tmp";
    // mkdtemp rewrites the six X's in place, so the pattern has to be a writable string;
    // afterwards it holds the folder's real name.
    std::string pattern = (parent / (prefix + "XXXXXX")).string();
    if (mkdtemp(pattern.data()) == nullptr) {
        throw std::runtime_error(std::string("cannot make a working folder in ") + (fromEnv ? "TMPDIR=" : "") +
                                 parent.string() + ": " + std::strerror(errno));
    }
    path_ = fs::absolute(pattern);
}

TempFolder::~TempFolder() { remove(); }

TempFolder::TempFolder(TempFolder&& other) noexcept : path_(std::exchange(other.path_, {})) {}

TempFolder& TempFolder::operator=(TempFolder&& other) noexcept {
    if (this != &other) {
        remove();
        path_ = std::exchange(other.path_, {});
    }
    return *this;
}

void TempFolder::remove() noexcept {
    if (path_.empty()) return;
    // Errors are dropped because remove runs from the destructor and must not throw.
    std::error_code ignored;
    fs::remove_all(path_, ignored);
}
