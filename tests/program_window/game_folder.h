// The programs' working folder for a test, with copies of the assets, and
// the launch count they keep in it.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "files.h"
#include "temp_folder.h"

namespace progwin {

// A fresh folder outside the repository, removed afterwards:
//   <root>/play  the programs' working folder, with copies of the assets
//   <root>/out   what the programs print, and what the test keeps beside them
class GameFolder {
public:
    GameFolder();
    ~GameFolder();
    GameFolder(const GameFolder&) = delete;
    GameFolder& operator=(const GameFolder&) = delete;

    const std::string& play() const { return play_; }
    const std::string& out() const { return out_; }
    std::string file(const std::string& name) const { return play_ + "/" + name; }
    std::string read(const std::string& name) const { return wintest::readFile(file(name)); }
    void write(const std::string& name, const std::string& bytes) const;
    void remove(const std::string& name) const;
    bool exists(const std::string& name) const;

    // Processes whose working folder lies inside this folder: none may be
    // left once a test is done.
    std::vector<pid_t> processesInside() const;

private:
    TempFolder temp_;
    std::string root_;
    std::string play_;
    std::string out_;
};


// "HiScore.txt" as the count it holds: nullopt when missing or not 4 bytes.
std::optional<std::int32_t> launchCount(const GameFolder& folder);
// The 4 bytes of "HiScore.txt" that hold a count.
std::string countBytes(std::int32_t count);

}  // namespace progwin
