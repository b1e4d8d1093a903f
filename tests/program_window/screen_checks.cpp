/*
 * Compares screenshots of a program's window with what the replay picture predicts: sampled
 * pixels, light text over the text-free picture, single sheet cells over the background, and a
 * mostly non-black window. The waiting helpers grab the window again and again until a check holds
 * or the timeout ends.
 */
#include "screen_checks.h"

#include "wait.h"
#include "x_input.h"

#include <algorithm>
#include <filesystem>
#include <sstream>

namespace progwin {

// Every differing point is counted, but only the first eight are described, which keeps the
// message short; an empty result means all points matched.
std::string mismatches(const Image& shot, const std::vector<SamplePoint>& points, int tolerance) {
    if (shot.empty()) return "no screenshot";
    std::ostringstream text;
    int count = 0;
    for (const auto& p : points) {
        const Rgb got = shot.at(p.x, p.y);
        if (near(got, p.colour, tolerance)) continue;
        if (++count <= 8) {
            text << " (" << p.x << "," << p.y << (p.sprite ? " sprite" : " background") << ") expected "
                 << p.colour << " got " << got << ";";
        }
    }
    if (count == 0) return "";
    return std::to_string(count) + " of " + std::to_string(points.size()) + " points differ:" + text.str();
}

int textPixels(const Image& shot, const Image& withoutText, int x, int y, int w, int h,
               const StablePicture* stableOnly) {
    int count = 0;
    for (int j = y; j < y + h; ++j) {
        for (int i = x; i < x + w; ++i) {
            if (stableOnly != nullptr && !stableOnly->stable(i, j)) continue;
            // The thin serif face is drawn smoothed: few of its pixels are
            // pure white, but all of them are light and well above what lies
            // behind.
            const Rgb s = shot.at(i, j);
            const Rgb e = withoutText.at(i, j);
            // A pixel counts only if its darkest channel is at least 140 and its channel sum beats
            // the text-free picture's by 150 or more: (200,200,200) over (60,60,60) gives 600
            // against 180 + 150 = 330, so it counts.
            const bool light = std::min({s.r, s.g, s.b}) >= 140;
            const bool brighter = s.r + s.g + s.b >= e.r + e.g + e.b + 150;
            count += light && brighter ? 1 : 0;
        }
    }
    return count;
}

bool cellShows(const Image& shot, const StablePicture& picture, int col, int row, std::initializer_list<int> cells) {
    const Image& sheet = picture.sheet();
    const int across = sheet.width / kCell;
    for (const int cell : cells) {
        bool same = true;
        for (int j = 0; j < kCell && same; ++j) {
            for (int i = 0; i < kCell && same; ++i) {
                const int x = col * kCell + i;
                const int y = row * kCell + j;
                // Sheet cells are numbered row by row, so cell c sits at column c % across and row
                // c / across; black sheet pixels are transparent, so the background is expected
                // there.
                const Rgb over = sheet.at(cell % across * kCell + i, cell / across * kCell + j);
                const bool clear = over.r == 0 && over.g == 0 && over.b == 0;
                same = near(shot.at(x, y), clear ? picture.background().at(x, y) : over);
            }
        }
        if (same) return true;
    }
    return false;
}

bool showsPicture(const Image& shot) {
    if (shot.empty()) return false;
    int lit = 0;
    // Every fourth pixel each way is sampled, and more than half must be non-black; a 640x480 shot
    // gives 160 x 120 = 19200 samples and needs over 9600 lit.
    for (int y = 0; y < shot.height; y += 4) {
        for (int x = 0; x < shot.width; x += 4) {
            const Rgb c = shot.at(x, y);
            lit += c.r != 0 || c.g != 0 || c.b != 0 ? 1 : 0;
        }
    }
    return lit * 2 > (shot.width / 4) * (shot.height / 4);
}

std::string keepForLook(const Image& shot, const std::string& name) {
    const std::string path =
        (std::filesystem::temp_directory_path() / ("program-window-" + name + ".png")).string();
    savePng(shot, path);
    return path;
}

bool waitForFirstFrame(const WindowInfo& window, int timeoutMs, const std::string& display) {
    // Grabs every 20 ms until showsPicture holds or timeoutMs has passed.
    return pollUntil([&] { return showsPicture(grabWindow(window, display)); }, timeoutMs, 20);
}

bool framesRun(const WindowInfo& window) {
    const auto readout = [&] {
        return grabWindow(window).crop(kReadout.x, kReadout.y, kReadout.w, kReadout.h);
    };
    // An empty cell of either level, then a wall cell of the top row.
    movePointer(window, 110, 70);
    // The pause lets the readout follow the first cell before the reference crop is taken.
    pauseFor(50);
    const Image before = readout();
    movePointer(window, 10, 10);
    return pollUntil([&] { return readout() != before; }, 3000);
}

}  // namespace progwin
