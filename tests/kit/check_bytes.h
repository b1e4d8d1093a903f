// How the asset checks' tests compare a check's verdict, and the game's own
// assets to check.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "byte_parts.h"

namespace check_bytes {

using test_bytes::Bytes;

// A file and the verdict a check should give it.
struct FileCase {
    const char* name;
    Bytes file;
    bool ok;
    const char* why;   // part of the reason when refused
};

// A check's verdict: passed, or refused for a reason that holds `why`.
template <class Check>
void expectVerdict(const Check& check, bool ok, const char* why) {
    EXPECT_EQ(check.ok, ok) << check.why;
    if (!ok) {
        EXPECT_NE(check.why.find(why), std::string::npos) << check.why;
    }
}

// Each case's verdict from `check`, named by the case in any failure.
template <class CheckFile>
void expectVerdicts(CheckFile check, const std::vector<FileCase>& cases) {
    for (const FileCase& c : cases) {
        SCOPED_TRACE(c.name);
        expectVerdict(check(c.file), c.ok, c.why);
    }
}

#ifdef ASSETS_DIR
// The game's own asset files whose names end in `extension`.
inline std::vector<std::pair<std::string, Bytes>> ownAssets(const std::string& extension) {
    std::vector<std::pair<std::string, Bytes>> files;
    for (const auto& entry : std::filesystem::directory_iterator(ASSETS_DIR)) {
        if (entry.path().extension() != extension) continue;
        std::ifstream in(entry.path(), std::ios::binary);
        files.emplace_back(entry.path().string(),
                           Bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()});
    }
    return files;
}
#endif

}  // namespace check_bytes
