// Inside of the SDL2 kit: "Log.txt", what the kit did and every failure it
// met (log_file.cpp).
#pragma once

#include <string>

namespace kit {

// Log.txt in the working folder (log_file.cpp).  Lines are appended whole,
// so two programs sharing the folder never cut into each other's lines.
void openLog(bool fresh);
void closeLog();
void logLine(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Logs a line once per run: for a failure that the game repeats each frame.
void logOnce(const std::string& line);

}  // namespace kit
