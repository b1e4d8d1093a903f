// Whole files as byte strings.
#pragma once

#include <string>

namespace wintest {

// Writes the bytes as the whole file, replacing what was there.
void writeFile(const std::string& path, const std::string& bytes);
// The whole file, or "" if it cannot be read.
std::string readFile(const std::string& path);

}  // namespace wintest
