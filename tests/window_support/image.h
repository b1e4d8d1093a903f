// Pictures as the tests see them: 8-bit RGB pixels, read from the screen
// (PPM), from the game's BMP files, and compared with a tolerance.
#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

namespace wintest {

struct Rgb {
    std::uint8_t r, g, b;
    bool operator==(const Rgb&) const = default;
};
std::ostream& operator<<(std::ostream& out, const Rgb& c);

// Every channel within the tolerance.
bool near(Rgb a, Rgb b, int tolerance = 2);

struct Image {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgb;   // rows top down, 3 bytes a pixel

    Image() = default;
    Image(int w, int h) : width(w), height(h), rgb(static_cast<std::size_t>(w * h * 3), 0) {}
    bool empty() const { return width == 0; }
    // Black outside the picture.
    Rgb at(int x, int y) const;
    // Nothing outside the picture.
    void set(int x, int y, Rgb c);
    Image crop(int x, int y, int w, int h) const;
    bool operator==(const Image&) const = default;
};

// A binary PPM (P6, 8 bits a channel); empty if it is not one.
Image parsePpm(const std::string& ppm);
// A 24-bit BMP file as the asset script writes them; empty if it is not one.
Image loadBmp(const std::string& path);
// Pixels of two same-sized pictures that differ by more than the tolerance
// in some channel (every pixel if the sizes differ).
int differingPixels(const Image& a, const Image& b, int tolerance = 2);
// Writes a picture as PNG (through ImageMagick), for a look after a failure.
void savePng(const Image& image, const std::string& path);

}  // namespace wintest
