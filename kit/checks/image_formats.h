// Each image format read the way its decoder reads it, for checkImage.
//
// A reader walks the whole file as its decoder will and gives either the
// image's size or why the file is refused.  It asks refusedImageSize as soon
// as the header gives the size, before any work that grows with it.
#pragma once

#include <string>

#include "asset_checks.h"

namespace kit {

struct ImageSize {
    std::int64_t width = 0;
    std::int64_t height = 0;
};

// Why an image of this size is refused; empty when the game can hold it.
std::string refusedImageSize(const ImageSize& size);

// Each gives why the file is refused, or "" with `size` filled in.
std::string readBmp(Bytes file, ImageSize& size);
std::string readPng(Bytes file, ImageSize& size);
std::string readJpeg(Bytes file, ImageSize& size);

}  // namespace kit
