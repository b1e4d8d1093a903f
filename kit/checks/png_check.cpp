// PNG images, read the way SDL_image and the PNG library read them: chunk by
// chunk with their lengths and CRCs, and the compressed image data inflated
// to exactly the bytes the image's size calls for.
//
// SDL_image asks the PNG library only for the pixels, so the only chunks
// that make a difference are the header, the palette, the transparency, the
// image data and the end.  Every other chunk is cut out before decoding
// (keepPngPixelChunks): compressed text or colour profiles, which the
// library would inflate and keep, cost the decoder nothing.
#define ZLIB_CONST
#include <zlib.h>

#include <algorithm>
#include <array>
#include <memory>

#include "byte_reader.h"
#include "image_formats.h"

namespace kit {
namespace {

constexpr std::size_t kSignatureBytes = 8;

// One chunk: its type, its data, and where the whole of it (length, type,
// data and CRC) lies in the file.
struct Chunk {
    std::string_view type;
    Bytes data;
    std::size_t begin = 0;
    std::size_t end = 0;
    std::uint32_t crc = 0;
};

// The chunk that starts at `at`; false when the file ends inside it.
bool chunkAt(Bytes file, std::size_t at, Chunk& chunk) {
    Reader r(file.subspan(at));
    const std::uint32_t length = r.bigEndian(4);
    if (r.overrun() || r.left() < std::uint64_t{length} + 8) return false;
    chunk.type = std::string_view(reinterpret_cast<const char*>(file.data() + at + 4), 4);
    chunk.data = file.subspan(at + 8, length);
    chunk.begin = at;
    chunk.end = at + 12 + length;
    r.skip(4 + std::uint64_t{length});
    chunk.crc = r.bigEndian(4);
    return true;
}

bool isPixelChunk(std::string_view type) {
    return type == "IHDR" || type == "PLTE" || type == "tRNS" || type == "IDAT" || type == "IEND";
}

// Chunk types are four ASCII letters; a capital first letter marks a chunk
// a decoder must understand.
bool letters(std::string_view type) {
    for (const char c : type) {
        if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'))) return false;
    }
    return true;
}
bool critical(std::string_view type) { return type[0] >= 'A' && type[0] <= 'Z'; }

bool crcHolds(const Chunk& chunk, Bytes file) {
    const Bytes covered = file.subspan(chunk.begin + 4, chunk.data.size() + 4);   // type and data
    return crc32(0, covered.data(), static_cast<uInt>(covered.size())) == chunk.crc;
}

struct Header {
    ImageSize size;
    std::uint32_t depth = 0;
    std::uint32_t colourType = 0;
    bool interlaced = false;
};

// The bit depths each colour type allows, and its samples a pixel.
std::uint32_t samplesPerPixel(const Header& h) {
    const std::uint32_t d = h.depth;
    const bool toSixteen = d == 1 || d == 2 || d == 4 || d == 8 || d == 16;
    switch (h.colourType) {
        case 0: return toSixteen ? 1 : 0;                     // grey
        case 2: return d == 8 || d == 16 ? 3 : 0;             // colour
        case 3: return toSixteen && d != 16 ? 1 : 0;          // palette
        case 4: return d == 8 || d == 16 ? 2 : 0;             // grey and alpha
        case 6: return d == 8 || d == 16 ? 4 : 0;             // colour and alpha
        default: return 0;
    }
}

// The inflated image data: a filter byte and the packed pixels of each row,
// of each of the seven interlace passes that has any pixels when the image
// is interlaced.
std::uint64_t imageDataBytes(const Header& h) {
    const std::uint64_t bitsPerPixel = std::uint64_t{h.depth} * samplesPerPixel(h);
    const auto rowsOf = [&](std::int64_t width, std::int64_t height) -> std::uint64_t {
        if (width <= 0 || height <= 0) return 0;
        return static_cast<std::uint64_t>(height) * (1 + (static_cast<std::uint64_t>(width) * bitsPerPixel + 7) / 8);
    };
    if (!h.interlaced) return rowsOf(h.size.width, h.size.height);
    struct Pass {
        int x, y, dx, dy;
    };
    constexpr Pass kPasses[] = {{0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8}, {2, 0, 4, 4},
                                {0, 2, 2, 4}, {1, 0, 2, 2}, {0, 1, 1, 2}};
    std::uint64_t total = 0;
    for (const Pass& p : kPasses) {
        total += rowsOf((h.size.width - p.x + p.dx - 1) / p.dx, (h.size.height - p.y + p.dy - 1) / p.dy);
    }
    return total;
}

std::string readHeader(const Chunk& chunk, Header& h) {
    if (chunk.type != "IHDR" || chunk.data.size() != 13) return "broken image header";
    Reader r(chunk.data);
    h.size.width = r.bigEndian(4);
    h.size.height = r.bigEndian(4);
    h.depth = r.byte();
    h.colourType = r.byte();
    const std::uint32_t compression = r.byte();
    const std::uint32_t filter = r.byte();
    const std::uint32_t interlace = r.byte();
    h.interlaced = interlace == 1;
    if (std::string why = refusedImageSize(h.size); !why.empty()) return why;
    if (samplesPerPixel(h) == 0 || compression != 0 || filter != 0 || interlace > 1) {
        return "PNG header of a kind the decoder does not read";
    }
    return "";
}

// The image data, inflated as it arrives chunk by chunk: the stream must
// end exactly where the image's rows do.  The PNG library inflates whatever
// follows the last row to its end too, so a small file could hold gigabytes
// of it; inflating here stops at the first byte too many.
class ImageData {
public:
    explicit ImageData(std::uint64_t expected) : expected_(expected), open_(inflateInit(&stream_) == Z_OK) {}
    ~ImageData() {
        if (open_) inflateEnd(&stream_);
    }
    ImageData(const ImageData&) = delete;
    ImageData& operator=(const ImageData&) = delete;

    // Why the data so far is refused; empty while it holds.
    std::string add(Bytes data) {
        if (!open_) return "out of memory";
        if (ended_) return data.empty() ? "" : "PNG image data after its end";
        stream_.next_in = data.data();
        stream_.avail_in = static_cast<uInt>(data.size());
        while (stream_.avail_in > 0) {
            stream_.next_out = scratch_.data();
            stream_.avail_out = static_cast<uInt>(scratch_.size());
            const int result = inflate(&stream_, Z_NO_FLUSH);
            inflated_ += scratch_.size() - stream_.avail_out;
            if (inflated_ > expected_) return "PNG holds more image data than its size needs";
            if (result == Z_STREAM_END) {
                ended_ = true;
                return stream_.avail_in > 0 ? "PNG image data after its end" : "";
            }
            if (result != Z_OK) return "broken PNG image data";
        }
        return "";
    }

    bool complete() const { return ended_ && inflated_ == expected_; }

private:
    std::uint64_t expected_;
    z_stream stream_{};
    bool open_;
    std::array<Bytef, 1 << 16> scratch_{};
    std::uint64_t inflated_ = 0;
    bool ended_ = false;
};

}  // namespace

std::string readPng(Bytes file, ImageSize& size) {
    Chunk chunk;
    if (!chunkAt(file, kSignatureBytes, chunk)) return "broken image header";
    Header header;
    if (std::string why = readHeader(chunk, header); !why.empty()) return why;
    if (!crcHolds(chunk, file)) return "PNG chunk IHDR with a wrong CRC";
    size = header.size;

    const std::uint64_t expected = imageDataBytes(header);
    // Any encoder's output, at worst a little larger than what it compresses.
    const std::uint64_t mostCompressed = expected + expected / 8 + 1024;
    const auto data = std::make_unique<ImageData>(expected);
    std::uint64_t compressed = 0;
    std::uint32_t paletteEntries = 0;
    bool transparency = false;
    bool imageData = false;
    for (std::size_t at = chunk.end;; at = chunk.end) {
        if (!chunkAt(file, at, chunk)) return "PNG cut short";
        const std::string type(chunk.type);
        if (!letters(type)) return "PNG chunk of a type that is not four letters";
        if (!isPixelChunk(type)) {
            if (critical(type)) return "PNG chunk " + type + " the decoder does not know";
            continue;   // never reaches the decoder
        }
        if (!crcHolds(chunk, file)) return "PNG chunk " + type + " with a wrong CRC";
        if (type == "IEND") break;
        if (type == "IHDR") return "PNG with a second header";
        if (type == "IDAT") {
            if (header.colourType == 3 && paletteEntries == 0) return "PNG palette image without its palette";
            imageData = true;
            compressed += chunk.data.size();
            if (compressed > mostCompressed) return "PNG of more compressed data than its pixels can need";
            if (std::string why = data->add(chunk.data); !why.empty()) return why;
            continue;
        }
        if (imageData) return "PNG " + type + " after its image data";
        const std::size_t length = chunk.data.size();
        if (type == "PLTE") {
            const bool grey = header.colourType == 0 || header.colourType == 4;
            const std::size_t most = header.colourType == 3 ? std::size_t{1} << header.depth : 256;
            if (grey || paletteEntries > 0 || transparency || length == 0 || length % 3 != 0 || length / 3 > most) {
                return "PNG palette that does not fit its image";
            }
            paletteEntries = static_cast<std::uint32_t>(length / 3);
        } else {   // tRNS
            const bool fits = (header.colourType == 0 && length == 2) || (header.colourType == 2 && length == 6) ||
                              (header.colourType == 3 && length >= 1 && length <= paletteEntries);
            if (transparency || !fits) return "PNG transparency that does not fit its image";
            transparency = true;
        }
    }
    if (!imageData || !data->complete()) return "PNG image data ends before its image";
    return "";
}

void keepPngPixelChunks(std::vector<std::uint8_t>& png) {
    std::size_t kept = kSignatureBytes;
    Chunk chunk;
    for (std::size_t at = kSignatureBytes; chunkAt(png, at, chunk); at = chunk.end) {
        if (!isPixelChunk(chunk.type)) continue;
        const bool last = chunk.type == "IEND";
        std::copy(png.begin() + static_cast<std::ptrdiff_t>(chunk.begin),
                  png.begin() + static_cast<std::ptrdiff_t>(chunk.end), png.begin() + static_cast<std::ptrdiff_t>(kept));
        kept += chunk.end - chunk.begin;
        if (last) break;
    }
    png.resize(kept);
}

}  // namespace kit
