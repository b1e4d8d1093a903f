/*
 * Holds pictures as flat, top-down RGB byte vectors and fills them from two sources. parsePpm
 * copies the P6 pixel block that follows its header. loadBmp reads a 24-bit BMP header at fixed
 * little-endian offsets, then flips its padded BGR rows into place. Image::at and set map (x, y)
 * to the index (y * width + x) * 3 and ignore coordinates outside the picture, which crop relies
 * on for regions past the edge. differingPixels compares two pictures channel by channel through
 * near, and savePng pipes a PPM header and the pixel bytes to an external converter.
 */
#include "image.h"

#include "files.h"
#include "little_endian.h"
#include "shell.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <sstream>

namespace wintest {

std::ostream& operator<<(std::ostream& out, const Rgb& c) {
    return out << "rgb(" << int{c.r} << "," << int{c.g} << "," << int{c.b} << ")";
}

bool near(Rgb a, Rgb b, int tolerance) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance &&
           std::abs(a.b - b.b) <= tolerance;
}

Rgb Image::at(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height) return Rgb{0, 0, 0};
    // For a picture 4 pixels wide, pixel (1, 2) starts at byte (2 * 4 + 1) * 3 = 27.
    const auto i = static_cast<std::size_t>((y * width + x) * 3);
    return Rgb{rgb[i], rgb[i + 1], rgb[i + 2]};
}

void Image::set(int x, int y, Rgb c) {
    if (x < 0 || y < 0 || x >= width || y >= height) return;
    const auto i = static_cast<std::size_t>((y * width + x) * 3);
    rgb[i] = c.r;
    rgb[i + 1] = c.g;
    rgb[i + 2] = c.b;
}

// Any part of the region outside this picture comes out black, because at returns black there and
// part is filled with whatever at returns.
Image Image::crop(int x, int y, int w, int h) const {
    Image part(w, h);
    for (int j = 0; j < h; ++j) {
        for (int i = 0; i < w; ++i) part.set(i, j, at(x + i, y + j));
    }
    return part;
}

Image parsePpm(const std::string& ppm) {
    std::istringstream in(ppm);
    std::string magic;
    int width = 0;
    int height = 0;
    int maxValue = 0;
    in >> magic >> width >> height >> maxValue;
    // Consumes the single whitespace byte after the max value, so that tellg then points at the
    // first pixel byte.
    in.get();
    if (!in || magic != "P6" || maxValue != 255 || width <= 0 || height <= 0) return Image{};
    Image image(width, height);
    const auto start = static_cast<std::size_t>(in.tellg());
    if (ppm.size() < start + image.rgb.size()) return Image{};
    std::copy_n(ppm.begin() + static_cast<std::ptrdiff_t>(start), image.rgb.size(), image.rgb.begin());
    return image;
}

Image loadBmp(const std::string& path) {
    const std::string bytes = readFile(path);
    // 54 bytes covers the 14-byte file header and the 40-byte info header that the fields below
    // are read from.
    if (bytes.size() < 54 || bytes[0] != 'B' || bytes[1] != 'M') return Image{};
    const auto offset = readLe32(bytes, 10);
    const auto width = static_cast<int>(readLe32(bytes, 18));
    const auto rawHeight = static_cast<std::int32_t>(readLe32(bytes, 22));
    const int bits = readLe16(bytes, 28);
    if (bits != 24 || width <= 0 || rawHeight == 0) return Image{};
    // A positive stored height means the rows are stored bottom up; a negative one means top down.
    const bool bottomUp = rawHeight > 0;
    const int height = bottomUp ? rawHeight : -rawHeight;
    // Each row is padded to a multiple of 4 bytes: width 5 gives 15 bytes, rounded up to 16.
    const int rowBytes = (width * 3 + 3) & ~3;
    if (bytes.size() < offset + static_cast<std::size_t>(rowBytes * height)) return Image{};
    Image image(width, height);
    for (int y = 0; y < height; ++y) {
        const int fileRow = bottomUp ? height - 1 - y : y;
        const std::size_t row = offset + static_cast<std::size_t>(fileRow * rowBytes);
        for (int x = 0; x < width; ++x) {
            const std::size_t p = row + static_cast<std::size_t>(x * 3);
            // BMP stores each pixel as blue, green, red, so the bytes are taken in reverse to
            // build the Rgb.
            image.set(x, y,
                      Rgb{static_cast<std::uint8_t>(bytes[p + 2]), static_cast<std::uint8_t>(bytes[p + 1]),
                          static_cast<std::uint8_t>(bytes[p])});
        }
    }
    return image;
}

int differingPixels(const Image& a, const Image& b, int tolerance) {
    // Pictures of different sizes count as differing everywhere, using the larger pixel count: 4x4
    // against 2x2 gives 16.
    if (a.width != b.width || a.height != b.height) return std::max(a.width * a.height, b.width * b.height);
    int count = 0;
    for (int y = 0; y < a.height; ++y) {
        for (int x = 0; x < a.width; ++x) count += near(a.at(x, y), b.at(x, y), tolerance) ? 0 : 1;
    }
    return count;
}

void savePng(const Image& image, const std::string& path) {
    // The path is quoted as one shell word, with the png: prefix inside, so the converter writes
    // PNG whatever the file name holds; a failed popen writes nothing.
    std::FILE* pipe = popen(("convert ppm:- " + quote("png:" + path)).c_str(), "w");
    if (pipe == nullptr) return;
    std::fprintf(pipe, "P6\n%d %d\n255\n", image.width, image.height);
    std::fwrite(image.rgb.data(), 1, image.rgb.size(), pipe);
    pclose(pipe);
}

}  // namespace wintest
