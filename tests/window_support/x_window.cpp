/*
 * Builds shell commands for X client tools on a chosen display, runs them, and reads what they
 * print. findWindow runs xwininfo and hands its text to parseWindowInfo. waitForWindow calls
 * findWindow repeatedly until the window is viewable. grabScreen and grabWindow capture with
 * import as PPM, and closeWindow runs the CLOSE_WINDOW tool.
 */
#include "x_window.h"

#include "shell.h"
#include "wait.h"

#include <cstdlib>
#include <sstream>

namespace wintest {

std::string xCommand(const std::string& tool, const std::string& display) {
    // For display ":1" the result starts with DISPLAY set to the quoted ":1", then timeout with a
    // whole-second limit (integer division of scaled(10000) by 1000), and -k 2 to kill two seconds
    // after that.
    const std::string prefix = display.empty() ? std::string() : "DISPLAY=" + quote(display) + " ";
    return prefix + "timeout -k 2 " + std::to_string(scaled(10000) / 1000) + " " + tool;
}

int runX(const std::string& command, std::string* out) {
    int status = -1;
    // Up to five tries, sleeping 20, 40, 60, 80 and 100 steps after the failures, including after
    // the last; the last status is returned.
    for (int attempt = 1; attempt <= 5; ++attempt) {
        status = run(command, out);
        if (status == 0) break;
        sleepStep(20 * attempt);
    }
    return status;
}

WindowInfo findWindow(const std::string& caption, const std::string& display) {
    std::string text;
    // A failing xwininfo, such as when no window has the caption, gives a WindowInfo with found
    // false.
    if (run(xCommand("xwininfo -name " + quote(caption) + " 2>/dev/null", display), &text) != 0) return WindowInfo{};
    return parseWindowInfo(text);
}

WindowInfo parseWindowInfo(const std::string& text) {
    WindowInfo info;
    const auto number = [&](const std::string& label) {
        const auto at = text.find(label);
        // A missing label gives -1; atoi reads the number that follows the label.
        return at == std::string::npos ? -1 : std::atoi(text.c_str() + at + label.size());
    };
    const auto idAt = text.find("Window id: ");
    if (idAt == std::string::npos) return info;
    // Skips the 11 characters of "Window id: " and reads the next token.
    std::istringstream(text.substr(idAt + 11)) >> info.id;
    info.x = number("Absolute upper-left X:");
    info.y = number("Absolute upper-left Y:");
    info.width = number("Width:");
    info.height = number("Height:");
    info.viewable = text.find("Map State: IsViewable") != std::string::npos;
    info.found = true;
    return info;
}

WindowInfo waitForWindow(const std::string& caption, Process& process, int timeoutMs, const std::string& display) {
    WindowInfo info;
    pollUntil(
        [&] {
            info = findWindow(caption, display);
            // A found but unmapped window is cleared, so polling goes on and is never returned.
            if (!info.viewable) info = WindowInfo{};
            return info.found || !process.running();
        },
        timeoutMs);
    return info;
}

namespace {

Image grab(const std::string& importArguments, const std::string& display) {
    std::string ppm;
    if (runX(xCommand("import -window root " + importArguments + " -depth 8 ppm:- 2>/dev/null", display), &ppm) !=
        0) {
        return Image{};
    }
    return parsePpm(ppm);
}

}  // namespace

Image grabScreen(const std::string& display) { return grab("", display); }

Image grabWindow(const WindowInfo& window, const std::string& display) {
    const std::string geometry = std::to_string(window.width) + "x" + std::to_string(window.height) + "+" +
                                 std::to_string(window.x) + "+" + std::to_string(window.y);
    // For a 640x480 window at (320, 240) this crops 640x480+320+240, and +repage resets the offset
    // to 0,0.
    return grab("-crop " + geometry + " +repage", display);
}

std::string closeWindowCommand(const std::string& caption) {
    // The command has no display prefix, so it acts on the test's own display.
    return xCommand(std::string(CLOSE_WINDOW) + " " + quote(caption));
}

int closeWindow(const std::string& caption) { return run(closeWindowCommand(caption)); }

}  // namespace wintest
