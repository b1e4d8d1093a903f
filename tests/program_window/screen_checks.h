// Checks of a program's window on the screen: against the picture the replay
// tool describes, for readout text, for frames that run.
#pragma once

#include <initializer_list>
#include <string>
#include <vector>

#include "replay_picture.h"
#include "x_window.h"

namespace progwin {

// Points of the picture that differ from the expectation, for a message.
std::string mismatches(const Image& shot, const std::vector<SamplePoint>& points, int tolerance = 2);

// Pixels of white text in a rectangle of the screenshot, over the picture
// without text; counted only where the picture is stable when one is given.
int textPixels(const Image& shot, const Image& withoutText, int x, int y, int w, int h,
               const StablePicture* stableOnly = nullptr);

// Whether the cell at (col, row) shows the background with one of these
// sheet cells over it.
bool cellShows(const Image& shot, const StablePicture& picture, int col, int row, std::initializer_list<int> cells);

// Most of the window drawn, not the black of a window before its first frame.
bool showsPicture(const Image& shot);

// Keeps a picture for a look after a failure; returns where it went.
std::string keepForLook(const Image& shot, const std::string& name);

// Whether frames run: the readout follows the pointer moved between two
// cells of different codes.
bool framesRun(const WindowInfo& window);

// Waits until the window shows its first frame.
bool waitForFirstFrame(const WindowInfo& window, int timeoutMs = 5000, const std::string& display = "");

}  // namespace progwin
