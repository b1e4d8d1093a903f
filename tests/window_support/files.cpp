/*
 * Moves whole files to and from byte strings in binary mode, so no byte is translated; neither
 * function reports a failure to open.
 */
#include "files.h"

#include <fstream>
#include <sstream>

namespace wintest {

void writeFile(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace wintest
