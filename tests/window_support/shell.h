// Shell commands run from a test: one way to start a command and read what
// it printed.
#pragma once

#include <string>

namespace wintest {

// Runs a shell command; its exit code (-1 if it did not exit), and its
// standard output in *out.
int run(const std::string& command, std::string* out = nullptr);
// The text as one shell word, whatever it holds.
std::string quote(const std::string& text);

}  // namespace wintest
