// A fresh folder of a test's own under $TMPDIR (/tmp when that is unset or
// empty), removed with all it holds when the object goes, on every way out
// of the test.
#pragma once

#include <filesystem>
#include <string>

class TempFolder {
public:
    // Makes "<prefix>XXXXXX" (mode 0700) with a random tail.  Throws
    // std::runtime_error, naming where it tried ("TMPDIR=..." when the place
    // came from the environment) and why, when no folder can be made there.
    explicit TempFolder(const std::string& prefix);
    ~TempFolder();
    TempFolder(TempFolder&& other) noexcept;
    TempFolder& operator=(TempFolder&& other) noexcept;

    // Absolute, so that leaving it again does not depend on the current folder.
    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

private:
    void remove() noexcept;

    std::filesystem::path path_;
};
