/*
 * Predicts what the game window should show by replaying the game with a separate tool and drawing
 * each frame itself. replayBlits runs the tool and turns each printed frame into a list of blits.
 * compose draws one list into a 640x480 picture from the sprite sheet and background, with black
 * pixels transparent. StablePicture keeps the first frame's picture and a layer marking background
 * and sprite pixels. It also keeps a mask of the pixels that no replayed frame changes, and
 * stableRect and samples answer from that mask. releasePicture and testPicture build one picture
 * per program, once, on first use.
 */
#include "replay_picture.h"

#include "json.h"
#include "shell.h"

#include <algorithm>
#include <sstream>
#include <stdexcept>

namespace progwin {

namespace {

// Pixels are three bytes each, row by row: (2, 1) in an image 10 wide starts at byte (1 * 10 + 2)
// * 3 = 36.
bool isBlack(const Image& image, int x, int y) {
    const auto i = static_cast<std::size_t>((y * image.width + x) * 3);
    return image.rgb[i] == 0 && image.rgb[i + 1] == 0 && image.rgb[i + 2] == 0;
}

int whole(const Json& value) { return static_cast<int>(value.number()); }

// The "blits" array of one frame the replay tool printed: each blit is
// [cell, x, y], or ["haikei1.bmp", x, y] for the background.
BlitList blitsOf(const Json& frame) {
    BlitList blits;
    for (const Json& item : frame["blits"].items()) {
        if (item.items().size() != 3) throw std::runtime_error("a blit is not [what, x, y]");
        Blit blit{};
        if (item[0].type() == Json::Type::String) {
            if (item[0].string() != "haikei1.bmp") throw std::runtime_error("unknown image " + item[0].string());
            // A cell of -1 marks the background; compose draws it whole, from (0, 0) of the
            // background image.
            blit.cell = -1;
        } else {
            blit.cell = whole(item[0]);
        }
        blit.x = whole(item[1]);
        blit.y = whole(item[2]);
        blits.push_back(blit);
    }
    return blits;
}

}  // namespace

std::vector<BlitList> replayBlits(const std::string& replayTool, int frames, int step, int x, int y) {
    std::string output;
    // The tool reads the pointer position, three zeros and the frame count from its standard
    // input.
    const std::string input = std::to_string(x) + " " + std::to_string(y) + " 0 0 0 " + std::to_string(frames);
    const int status =
        run("echo " + quote(input) + " | " + quote(replayTool) + " --every " + std::to_string(step), &output);
    // A failed run throws, so no picture is ever built from partial output.
    if (status != 0) throw std::runtime_error("the replay tool failed");
    std::vector<BlitList> lists;
    std::istringstream lines(output);
    std::string line;
    while (std::getline(lines, line)) {
        const Json frame = Json::parse(line);
        // Frame 0 is the state after the start-up, before any frame ran.
        if (frame["frame"].number() == 0) continue;
        lists.push_back(blitsOf(frame));
    }
    return lists;
}

// Blits are drawn in list order, so a later one covers an earlier one. The optional layer records,
// per pixel, 0 for nothing drawn, 1 for background and 2 for a sprite.
Image compose(const BlitList& blits, const Image& sheet, const Image& background, std::vector<std::uint8_t>* layer) {
    Image picture(kWidth, kHeight);
    if (layer != nullptr) layer->assign(static_cast<std::size_t>(kWidth * kHeight), 0);
    // Cells are numbered row by row across the sheet. In a sheet 200 wide, across is 10, and cell
    // 122 sits at (2 * 20, 12 * 20) = (40, 240).
    const int across = sheet.width / kCell;
    const int sheetCells = across * (sheet.height / kCell);
    for (const Blit& blit : blits) {
        const Image* source = &background;
        int sx = 0;
        int sy = 0;
        int w = background.width;
        int h = background.height;
        std::uint8_t what = 1;
        if (blit.cell >= 0) {
            // With an empty sheet, sheetCells is 0, so every sprite is skipped and the modulo by
            // zero below is never reached.
            if (blit.cell >= sheetCells) continue;
            source = &sheet;
            sx = blit.cell % across * kCell;
            sy = blit.cell / across * kCell;
            w = h = kCell;
            what = 2;
        }
        for (int j = 0; j < h; ++j) {
            const int y = blit.y + j;
            if (y < 0 || y >= kHeight) continue;
            for (int i = 0; i < w; ++i) {
                const int x = blit.x + i;
                // Parts falling outside the window are clipped, and black source pixels leave what
                // is under them.
                if (x < 0 || x >= kWidth || isBlack(*source, sx + i, sy + j)) continue;
                picture.set(x, y, source->at(sx + i, sy + j));
                if (layer != nullptr) (*layer)[static_cast<std::size_t>(y * kWidth + x)] = what;
            }
        }
    }
    return picture;
}

StablePicture::StablePicture(const std::string& replayTool, int pointerX, int pointerY)
    : sheet_(loadBmp(std::string(ASSETS_DIR) + "/vobbin20.bmp")),
      background_(loadBmp(std::string(ASSETS_DIR) + "/haikei1.bmp")) {
    // Ten seconds of play, every third frame: nothing that moves covers
    // more than a few pixels between two of them.
    const auto frames = replayBlits(replayTool, 600, 3, pointerX, pointerY);
    if (frames.empty()) throw std::runtime_error("no frames replayed");
    first_ = compose(frames.front(), sheet_, background_, &layer_);
    // A pixel stays 1 only if every replayed frame gives it exactly the first frame's colour.
    std::vector<std::uint8_t> same(static_cast<std::size_t>(kWidth * kHeight), 1);
    for (const auto& frame : frames) {
        const Image picture = compose(frame, sheet_, background_);
        for (std::size_t i = 0; i < same.size(); ++i) {
            const std::size_t p = i * 3;
            if (picture.rgb[p] != first_.rgb[p] || picture.rgb[p + 1] != first_.rgb[p + 1] ||
                picture.rgb[p + 2] != first_.rgb[p + 2]) {
                same[i] = 0;
            }
        }
    }
    // Keep a margin of two pixels around whatever changes.
    stable_.assign(same.size(), 0);
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            // A pixel counts as stable only if a blit drew it and all 25 pixels within two of it
            // never changed. Clamping repeats the edge pixels at the window's border.
            bool all = layer_[static_cast<std::size_t>(y * kWidth + x)] != 0;
            for (int j = -2; j <= 2 && all; ++j) {
                for (int i = -2; i <= 2 && all; ++i) {
                    const int u = std::clamp(x + i, 0, kWidth - 1);
                    const int v = std::clamp(y + j, 0, kHeight - 1);
                    all = same[static_cast<std::size_t>(v * kWidth + u)] != 0;
                }
            }
            stable_[static_cast<std::size_t>(y * kWidth + x)] = all ? 1 : 0;
        }
    }
}

// An empty rectangle is stable; otherwise this stops at the first unstable pixel.
bool StablePicture::stableRect(int x, int y, int w, int h) const {
    for (int j = y; j < y + h; ++j) {
        for (int i = x; i < x + w; ++i) {
            if (!stable(i, j)) return false;
        }
    }
    return true;
}

std::vector<SamplePoint> StablePicture::samples(int count) const {
    // A grid whose steps do not divide the 20-pixel cells, so its points
    // fall on every part of a cell; none in the two text lines at the top.
    std::vector<SamplePoint> plain;
    std::vector<SamplePoint> sprite;
    for (int y = 47; y < kHeight; y += 13) {
        for (int x = 3; x < kWidth; x += 17) {
            if (!stable(x, y)) continue;
            const Rgb colour = first_.at(x, y);
            const auto what = layer_[static_cast<std::size_t>(y * kWidth + x)];
            if (what == 1) {
                plain.push_back({x, y, colour, false});
            } else if (what == 2 && !near(colour, background_.at(x, y), 40)) {
                // Only where the sprite shows against the background.
                sprite.push_back({x, y, colour, true});
            }
        }
    }
    std::vector<SamplePoint> chosen;
    for (const auto* list : {&plain, &sprite}) {
        // Up to count points are spread evenly over each list. With 100 points and count 24,
        // indices are k * 100 / 24: 0, 4, 8, … 95. An empty list gives n = 0 and no division.
        const int n = std::min(count, static_cast<int>(list->size()));
        for (int k = 0; k < n; ++k) chosen.push_back((*list)[static_cast<std::size_t>(k * static_cast<int>(list->size()) / n)]);
    }
    return chosen;
}

const StablePicture& releasePicture() {
    // Built on the first call only, and shared by every later call in the test program.
    static const StablePicture picture(REPLAY_BRENVIK, -300, -260);
    return picture;
}

const StablePicture& testPicture() {
    static const StablePicture picture(REPLAY_TOLVANE, -300, -260);
    return picture;
}

}  // namespace progwin
