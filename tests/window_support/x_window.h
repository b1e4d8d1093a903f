// Windows seen from outside, through the X client tools (xwininfo, import,
// the close_window tool), on the test's display or another one.
#pragma once

#include <string>

#include "image.h"
#include "process.h"

namespace wintest {

// A shell command for an X client tool on that display ("" for our own),
// which gives up after ten seconds (stretched, see wait.h) rather than hang
// a test.
std::string xCommand(const std::string& tool, const std::string& display = "");
// Runs an X client command, again a few times if it fails: the server may
// drop a connection that arrives just as another client leaves.
int runX(const std::string& command, std::string* out = nullptr);

struct WindowInfo {
    bool found = false;
    bool viewable = false;   // mapped, with every parent mapped
    std::string id;          // as X prints it, 0x...
    int x = 0;               // client area's top-left on the screen
    int y = 0;
    int width = 0;
    int height = 0;
};
// The window of that caption, as `xwininfo -name` describes it.
WindowInfo findWindow(const std::string& caption, const std::string& display = "");
// The window described by what `xwininfo` printed.
WindowInfo parseWindowInfo(const std::string& xwininfoOutput);
// Polls until the window of that caption is viewable, while the process
// runs; not found if it never is.
WindowInfo waitForWindow(const std::string& caption, Process& process, int timeoutMs = 10000,
                         const std::string& display = "");

// The whole screen as it is now (empty if it cannot be had).
Image grabScreen(const std::string& display = "");
// The client area as it is on the screen now (empty if it cannot be had).
Image grabWindow(const WindowInfo& window, const std::string& display = "");

// Asks the window of that caption to close, as a window manager does when
// the user clicks its close box; 0 if it was there to ask.
int closeWindow(const std::string& caption);
// The shell command that does it, for a test that runs it later.
std::string closeWindowCommand(const std::string& caption);

}  // namespace wintest
