// Images: BMP, PNG and JPEG, told apart by their first bytes, of a size the
// game can hold.
#include "byte_reader.h"

#include <utility>

namespace kit {


namespace {

ImageCheck refuseImage(std::string why) {
    ImageCheck check;
    check.why = std::move(why);
    return check;
}

// Width and height as the BMP header gives them: the old 12-byte header
// holds 16-bit sizes, every later one 32-bit signed ones (a negative height
// means rows stored top down).
bool bmpSize(Bytes file, std::int64_t& width, std::int64_t& height) {
    Reader r(file);
    r.skip(14);
    const std::uint32_t headerSize = r.littleEndian(4);
    if (headerSize == 12) {
        width = r.littleEndian(2);
        height = r.littleEndian(2);
    } else if (headerSize >= 40) {
        width = static_cast<std::int32_t>(r.littleEndian(4));
        height = static_cast<std::int32_t>(r.littleEndian(4));
        if (height < 0) height = -height;
    } else {
        return false;
    }
    return !r.overrun();
}

bool pngSize(Bytes file, std::int64_t& width, std::int64_t& height) {
    Reader r(file);
    r.skip(8);
    if (r.bigEndian(4) != 13 || !r.tag("IHDR")) return false;
    width = r.bigEndian(4);
    height = r.bigEndian(4);
    return !r.overrun();
}

// The size from the first start-of-frame marker.
bool jpegSize(Bytes file, std::int64_t& width, std::int64_t& height) {
    Reader r(file);
    r.skip(2);
    while (!r.overrun()) {
        if (r.byte() != 0xFF) return false;
        std::uint32_t marker = r.byte();
        while (marker == 0xFF) marker = r.byte();   // fill bytes
        if (marker == 0xD8 || (marker >= 0xD0 && marker <= 0xD7) || marker == 0x01) continue;
        if (marker == 0xD9 || marker == 0xDA) return false;   // image data before any frame
        const std::uint32_t length = r.bigEndian(2);
        if (length < 2) return false;
        const bool frame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (frame) {
            r.skip(1);   // sample precision
            height = r.bigEndian(2);
            width = r.bigEndian(2);
            return !r.overrun();
        }
        r.skip(length - 2);
    }
    return false;
}

}  // namespace

ImageCheck checkImage(Bytes file) {
    ImageCheck check;
    bool sized = false;
    if (startsWith(file, "BM")) {
        check.format = ImageFormat::Bmp;
        sized = bmpSize(file, check.width, check.height);
    } else if (startsWith(file, "\x89PNG\r\n\x1a\n")) {
        check.format = ImageFormat::Png;
        sized = pngSize(file, check.width, check.height);
    } else if (startsWith(file, "\xFF\xD8\xFF")) {
        check.format = ImageFormat::Jpeg;
        sized = jpegSize(file, check.width, check.height);
    } else {
        return refuseImage(file.empty() ? "empty file" : "not a BMP, PNG or JPEG image");
    }
    if (!sized) return refuseImage("broken image header");
    if (check.width <= 0 || check.height <= 0) return refuseImage("image without pixels");
    if (check.width > kMaxImageSide || check.height > kMaxImageSide ||
        check.width * check.height > kMaxImagePixels) {
        return refuseImage("image of " + std::to_string(check.width) + "x" + std::to_string(check.height) +
                           " pixels is too large");
    }
    check.ok = true;
    return check;
}

}  // namespace kit
