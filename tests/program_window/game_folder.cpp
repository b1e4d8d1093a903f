/*
 * Builds a scratch folder under a TempFolder for one test, with a play subfolder seeded from every
 * file in ASSETS_DIR and an out subfolder, and reads, writes and removes files by name inside
 * play. processesInside scans /proc for processes whose working folder lies under the root, so a
 * test can check that nothing was left running. launchCount and countBytes convert between the
 * four bytes of HiScore.txt and a signed count.
 */
#include "game_folder.h"

#include "little_endian.h"

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>

namespace progwin {

namespace fs = std::filesystem;

GameFolder::GameFolder() : temp_("program-window-") {
    root_ = temp_.path().string();
    play_ = root_ + "/play";
    out_ = root_ + "/out";
    fs::create_directory(play_);
    fs::create_directory(out_);
    // assets/ holds exactly what the programs load.
    for (const auto& asset : fs::directory_iterator(ASSETS_DIR)) {
        fs::copy_file(asset.path(), file(asset.path().filename().string()));
    }
}

GameFolder::~GameFolder() {
    // A test may have closed it for writing; the TempFolder then removes it all.
    chmod(play_.c_str(), 0755);
}

void GameFolder::write(const std::string& name, const std::string& bytes) const {
    wintest::writeFile(file(name), bytes);
}

void GameFolder::remove(const std::string& name) const { fs::remove(file(name)); }

bool GameFolder::exists(const std::string& name) const { return fs::exists(file(name)); }

std::vector<pid_t> GameFolder::processesInside() const {
    std::vector<pid_t> found;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator("/proc", error)) {
        const std::string name = entry.path().filename().string();
        // Only all-digit /proc entries are processes; entries such as self are skipped.
        if (name.empty() || name.find_first_not_of("0123456789") != std::string::npos) continue;
        std::error_code linkError;
        const auto cwd = fs::read_symlink(entry.path() / "cwd", linkError).string();
        // Matching root_ plus a slash keeps a sibling folder whose name merely starts with root_
        // from counting; a process whose cwd link cannot be read is skipped.
        if (!linkError && (cwd == root_ || cwd.rfind(root_ + "/", 0) == 0)) {
            found.push_back(static_cast<pid_t>(std::atoi(name.c_str())));
        }
    }
    return found;
}

std::optional<std::int32_t> launchCount(const GameFolder& folder) {
    if (!folder.exists("HiScore.txt")) return std::nullopt;
    const std::string bytes = folder.read("HiScore.txt");
    if (bytes.size() != 4) return std::nullopt;
    return static_cast<std::int32_t>(readLe32(bytes, 0));
}

// The cast keeps the bit pattern, so a negative count survives: -1 becomes 0xFFFFFFFF.
std::string countBytes(std::int32_t count) { return le32(static_cast<std::uint32_t>(count)); }

}  // namespace progwin
