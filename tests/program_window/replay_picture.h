// The picture a frame should show, drawn from the blit lists the replay
// tool reports for the same program: what the real window is held to.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "image.h"
#include "programs.h"

namespace progwin {

struct Blit {
    int cell;   // sheet cell, or -1 for the background image
    int x;
    int y;
};
using BlitList = std::vector<Blit>;

// The blit lists of frames 1 to frames (every step-th) that the replay tool
// reports for a run with the cursor at (x, y) and nothing pressed.
std::vector<BlitList> replayBlits(const std::string& replayTool, int frames, int step, int x, int y);

// The picture a blit list draws: black, then each blit in turn with black
// as the transparent colour.  layer, if given, receives for each pixel what
// drew it last: 0 nothing, 1 the background, 2 a sheet cell.
Image compose(const BlitList& blits, const Image& sheet, const Image& background,
              std::vector<std::uint8_t>* layer = nullptr);

// A pixel every frame of a replay agrees on, and what drew it.
struct SamplePoint {
    int x;
    int y;
    Rgb colour;
    bool sprite;   // drawn by a sheet cell over the background
};

// What the program's picture holds whatever frame is on the screen: the
// pixels that every frame of the first seconds of an idle run agrees on,
// away from the readout text.
class StablePicture {
public:
    StablePicture(const std::string& replayTool, int pointerX, int pointerY);
    const Image& first() const { return first_; }
    bool stable(int x, int y) const {
        return x >= 0 && y >= 0 && x < kWidth && y < kHeight && stable_[static_cast<std::size_t>(y * kWidth + x)] != 0;
    }
    bool stableRect(int x, int y, int w, int h) const;
    // Up to count points of each kind spread over the screen.
    std::vector<SamplePoint> samples(int count) const;
    const Image& sheet() const { return sheet_; }
    const Image& background() const { return background_; }

private:
    Image sheet_;
    Image background_;
    Image first_;
    std::vector<std::uint8_t> layer_;
    std::vector<std::uint8_t> stable_;
};

// The pictures of the two programs' idle runs, made once per test program.
const StablePicture& releasePicture();
const StablePicture& testPicture();

}  // namespace progwin
