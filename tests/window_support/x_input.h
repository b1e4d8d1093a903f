// Mouse and keyboard driven from outside with xdotool, as a player would.
#pragma once

#include <string>

#include "x_window.h"

namespace wintest {

// xdotool with these arguments, on that display ("" for our own).
int xdotool(const std::string& arguments, const std::string& display = "");
// The shell command that does it, for a test that runs it later.
std::string xdotoolCommand(const std::string& arguments, const std::string& display = "");

// Moves the pointer to client-area pixel (x, y) of the window.
int movePointer(const WindowInfo& window, int x, int y);
// The pointer parked in the screen's top-left corner, off any window.
void parkPointer();

// A key held down from outside; released when it goes out of scope, so that
// no key stays down for the next test on the same display.
class HeldKey {
public:
    explicit HeldKey(std::string key);
    ~HeldKey();
    HeldKey(const HeldKey&) = delete;
    HeldKey& operator=(const HeldKey&) = delete;

private:
    std::string key_;
};

// A left button held down from outside; released when it goes out of scope.
class HeldButton {
public:
    HeldButton();
    ~HeldButton();
    HeldButton(const HeldButton&) = delete;
    HeldButton& operator=(const HeldButton&) = delete;
};

// A window of another program (xmessage), to take the focus away from the
// one under test; it stands in the bottom-right corner of the screen, clear
// of a 640x480 window in the middle.
Launch decoyLaunch(const std::string& display = "");
// The X id of a visible decoy on that display, or "" while there is none.
std::string findDecoy(const std::string& display = "");

}  // namespace wintest
