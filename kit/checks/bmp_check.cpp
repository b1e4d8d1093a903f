// BMP images, read the way SDL's BMP loader reads them: the header, the
// colour masks, the palette, then the pixels from the offset the file
// header gives, stored plainly or run-length coded.
#include "byte_reader.h"
#include "image_formats.h"

namespace kit {
namespace {

enum Compression : std::uint32_t { kPlain = 0, kRle8 = 1, kRle4 = 2, kBitFields = 3 };

// The header sizes Windows and OS/2 1.x wrote.  OS/2 2.x's 64-byte header
// means other things by the same fields, and the loader reads it as if it
// were Windows'.
bool knownHeaderSize(std::uint32_t size) {
    return size == 12 || size == 40 || size == 52 || size == 56 || size == 108 || size == 124;
}

bool knownBitCount(std::uint32_t bits) {
    return bits == 1 || bits == 2 || bits == 4 || bits == 8 || bits == 16 || bits == 24 || bits == 32;
}

// Run-length coded pixels, walked as the loader walks them, from the bottom
// row up.  The loader quietly drops a pixel that lands outside the image,
// so a short file could keep it busy writing nothing for billions of
// pixels: every pixel must land inside, and the data must end with its
// end-of-bitmap code.
std::string walkRunLengths(Bytes data, const ImageSize& size, bool rle8) {
    Reader r(data);
    std::int64_t x = 0;
    std::int64_t y = 0;
    for (;;) {
        const std::uint32_t count = r.byte();
        const std::uint32_t code = r.byte();
        bool drawn = count > 0;
        if (count > 0) {
            x += count;   // a run of one value, or of two alternating ones
        } else if (code == 0) {
            x = 0;        // end of a row
            ++y;
        } else if (code == 1) {
            return "";   // the end of the image: both bytes were there
        } else if (code == 2) {
            x += r.byte();   // a jump right and up
            y += r.byte();
        } else {
            // `code` pixels stored as they are, padded to an even byte count.
            const std::uint32_t bytes = rle8 ? code : (code + 1) / 2;
            r.skip(bytes + (bytes & 1u));
            x += code;
            drawn = true;
        }
        if (r.overrun()) return "BMP run-length data cut short";
        if (x > size.width || y > size.height || (drawn && y == size.height)) {
            return "BMP run-length data draws outside the image";
        }
    }
}

}  // namespace

std::string readBmp(Bytes file, ImageSize& size) {
    Reader r(file);
    r.skip(10);
    const std::uint64_t pixelOffset = r.littleEndian(4);
    const std::uint32_t headerSize = r.littleEndian(4);
    std::uint32_t bits = 0;
    std::uint32_t compression = kPlain;
    std::uint32_t colours = 0;
    bool topDown = false;
    if (headerSize == 12) {
        size.width = r.littleEndian(2);
        size.height = r.littleEndian(2);
        r.skip(2);   // planes
        bits = r.littleEndian(2);
    } else if (knownHeaderSize(headerSize)) {
        size.width = static_cast<std::int32_t>(r.littleEndian(4));
        size.height = static_cast<std::int32_t>(r.littleEndian(4));
        topDown = size.height < 0;   // rows stored top down
        if (topDown) size.height = -size.height;
        r.skip(2);   // planes
        bits = r.littleEndian(2);
        compression = r.littleEndian(4);
        r.skip(12);  // image size and resolution
        colours = r.littleEndian(4);
    } else {
        return "broken image header";
    }
    if (r.overrun()) return "broken image header";
    if (std::string why = refusedImageSize(size); !why.empty()) return why;

    if (!knownBitCount(bits)) return "BMP of " + std::to_string(bits) + " bits a pixel";
    const bool runLengths = compression == kRle8 || compression == kRle4;
    const bool fitting = compression == kPlain || (compression == kRle8 && bits == 8) ||
                         (compression == kRle4 && bits == 4) ||
                         (compression == kBitFields && headerSize != 12 && (bits == 16 || bits == 32));
    if (!fitting) return "BMP compression " + std::to_string(compression) + " at " + std::to_string(bits) + " bits";
    if (runLengths && topDown) return "run-length BMP stored top down";

    // What lies between the header and the pixels: the three colour masks a
    // 40-byte header is followed by, and the palette of an image of 8 bits
    // or fewer (3 bytes an entry after the 12-byte header, 4 after others).
    std::uint64_t tables = 14 + std::uint64_t{headerSize};
    if (compression == kBitFields && headerSize < 52) tables += 12;
    if (bits <= 8) {
        const std::uint32_t names = 1u << bits;
        if (colours > names) return "BMP palette of more colours than its pixels can name";
        tables += std::uint64_t{colours != 0 ? colours : names} * (headerSize == 12 ? 3 : 4);
    }
    if (pixelOffset < tables || pixelOffset > file.size()) return "BMP pixels not after its header and palette";

    const Bytes pixels = file.subspan(pixelOffset);
    if (runLengths) return walkRunLengths(pixels, size, compression == kRle8);
    const std::uint64_t rowBytes = (static_cast<std::uint64_t>(size.width) * bits + 31) / 32 * 4;
    if (pixels.size() < rowBytes * static_cast<std::uint64_t>(size.height)) return "BMP pixels cut short";
    return "";
}

}  // namespace kit
