// Compares lines recorded frame by frame with a checked-in expectation file.
// Run with UPDATE_EXPECTED=1 to rewrite the file from what the game did.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

inline void expectLinesMatchFile(const std::vector<std::string>& lines, const std::string& path) {
    if (std::getenv("UPDATE_EXPECTED")) {
        std::ofstream out(path);
        for (const std::string& line : lines) out << line << '\n';
        GTEST_SKIP() << "rewrote " << path;
    }
    std::ifstream in(path);
    ASSERT_TRUE(in) << "missing " << path << " (run with UPDATE_EXPECTED=1 to record it)";
    std::vector<std::string> expected;
    for (std::string line; std::getline(in, line);) expected.push_back(line);
    for (size_t i = 0; i < lines.size() && i < expected.size(); i++) {
        ASSERT_EQ(lines[i], expected[i]) << "first difference at line " << i + 1 << " of " << path;
    }
    EXPECT_EQ(lines.size(), expected.size());
}
