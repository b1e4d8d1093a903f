// Images: BMP, PNG and JPEG, told apart by their first bytes, read as their
// decoders read them, of a size the game can hold.
#include "byte_reader.h"
#include "image_formats.h"

namespace kit {

std::string refusedImageSize(const ImageSize& size) {
    if (size.width <= 0 || size.height <= 0) return "image without pixels";
    if (size.width > kMaxImageSide || size.height > kMaxImageSide || size.width * size.height > kMaxImagePixels) {
        return "image of " + std::to_string(size.width) + "x" + std::to_string(size.height) + " pixels is too large";
    }
    return "";
}

ImageCheck checkImage(Bytes file) {
    ImageCheck check;
    ImageSize size;
    if (startsWith(file, "BM")) {
        check.format = ImageFormat::Bmp;
        check.why = readBmp(file, size);
    } else if (startsWith(file, "\x89PNG\r\n\x1a\n")) {
        check.format = ImageFormat::Png;
        check.why = readPng(file, size);
    } else if (startsWith(file, "\xFF\xD8\xFF")) {
        check.format = ImageFormat::Jpeg;
        check.why = readJpeg(file, size);
    } else {
        check.why = file.empty() ? "empty file" : "not a BMP, PNG or JPEG image";
        return check;
    }
    check.ok = check.why.empty();
    if (check.ok) {
        check.width = size.width;
        check.height = size.height;
    }
    return check;
}

}  // namespace kit
