/*
 * Drives the pointer and keyboard by running xdotool commands, with xdotool's own error output
 * discarded. movePointer adds the given offset to the window's x and y. HeldKey and HeldButton
 * press in their constructors and release in their destructors, so a test that fails midway still
 * lets go. The decoy is a small xmessage window, which findDecoy locates by its class and returns
 * without the trailing newline.
 */
#include "x_input.h"

#include "shell.h"

#include <utility>

namespace wintest {

std::string xdotoolCommand(const std::string& arguments, const std::string& display) {
    return xCommand("xdotool " + arguments + " 2>/dev/null", display);
}

int xdotool(const std::string& arguments, const std::string& display) {
    return runX(xdotoolCommand(arguments, display));
}

int movePointer(const WindowInfo& window, int x, int y) {
    return xdotool("mousemove " + std::to_string(window.x + x) + " " + std::to_string(window.y + y));
}

void parkPointer() { xdotool("mousemove 0 0"); }

HeldKey::HeldKey(std::string key) : key_(std::move(key)) { xdotool("keydown " + key_); }
HeldKey::~HeldKey() { xdotool("keyup " + key_); }

HeldButton::HeldButton() { xdotool("mousedown 1"); }
HeldButton::~HeldButton() { xdotool("mouseup 1"); }

Launch decoyLaunch(const std::string& display) {
    Launch decoy;
    decoy.argv = {"xmessage", "-geometry", "120x40+1100+950", "decoy"};
    return display.empty() ? decoy : onDisplay(decoy, display);
}

std::string findDecoy(const std::string& display) {
    std::string id;
    run(xCommand("xdotool search --onlyvisible --class Xmessage 2>/dev/null", display) + " | head -n 1", &id);
    while (!id.empty() && (id.back() == '\n' || id.back() == ' ')) id.pop_back();
    return id;
}

}  // namespace wintest
