/*
 * Runs commands through the shell with popen, collecting all of their output before pclose reaps
 * the child. quote makes one shell word by closing the single quotes around each embedded quote,
 * so it's becomes 'it'\''s'.
 */
#include "shell.h"

#include <sys/wait.h>

#include <cstdio>

namespace wintest {

int run(const std::string& command, std::string* out) {
    std::FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) return -1;
    std::string text;
    char buffer[65536];
    std::size_t got = 0;
    while ((got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) text.append(buffer, got);
    const int status = pclose(pipe);
    if (out != nullptr) *out = std::move(text);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string quote(const std::string& text) {
    std::string out = "'";
    for (char c : text) {
        if (c == '\'') {
            out += "'\\''";
        } else {
            out += c;
        }
    }
    return out + "'";
}

}  // namespace wintest
