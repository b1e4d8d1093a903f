// JPEG images, read the way libjpeg's marker reader reads them: from marker
// to marker through the whole file, the coded data of every scan included,
// with the frame and each scan header checked as the decoder checks them.
//
// A progressive JPEG, or any JPEG that codes its components in separate
// scans, makes the decoder keep the coefficients of the whole image (128
// bytes for each 8x8 block of each component: at most 32 MiB, for four
// components at full resolution at the pixel limit) and pass over every
// block of a component in each scan, however little the scan holds.  The
// pixel limit bounds the first, kMaxJpegScans the second.
#include <cstring>

#include "byte_reader.h"
#include "image_formats.h"

namespace kit {
namespace {

enum Marker : int {
    kBaseline = 0xC0, kSequential = 0xC1, kProgressive = 0xC2, kHuffmanTables = 0xC4,
    kFirstFrameKind = 0xC0, kLastFrameKind = 0xCF,
    kFirstRestart = 0xD0, kLastRestart = 0xD7,
    kStartOfImage = 0xD8, kEndOfImage = 0xD9, kStartOfScan = 0xDA, kQuantTables = 0xDB,
    kLineCount = 0xDC, kRestartInterval = 0xDD, kFirstApp = 0xE0, kLastApp = 0xEF, kComment = 0xFE,
    kTemporary = 0x01,
};

constexpr int kMaxComponents = 4;
constexpr std::uint32_t kMaxSampling = 4;
constexpr std::uint32_t kMaxTable = 3;

// The next marker from `at`, found as the decoder finds it: bytes before an
// FF passed over (a scan's coded data, or stray bytes), FF fill bytes
// swallowed, and FF 00, an FF byte inside coded data, passed over too.
// Leaves `at` just past the marker.  -1 at the end of the file, which the
// decoder reads as the end of the image.
int nextMarker(Bytes file, std::size_t& at) {
    while (at < file.size()) {
        const void* ff = std::memchr(file.data() + at, 0xFF, file.size() - at);
        if (ff == nullptr) break;
        at = static_cast<std::size_t>(static_cast<const std::uint8_t*>(ff) - file.data());
        while (at < file.size() && file[at] == 0xFF) ++at;
        if (at == file.size()) break;
        const int marker = file[at++];
        if (marker != 0) return marker;
    }
    at = file.size();
    return -1;
}

struct Frame {
    bool progressive = false;
    std::uint32_t components = 0;
    std::uint32_t ids[kMaxComponents] = {};
};

std::string readFrame(Bytes segment, Frame& frame, ImageSize& size) {
    Reader r(segment);
    const std::uint32_t precision = r.byte();
    size.height = r.bigEndian(2);
    size.width = r.bigEndian(2);
    const std::uint32_t count = r.byte();
    if (r.overrun() || segment.size() != 6 + 3 * std::size_t{count}) return "broken image header";
    if (std::string why = refusedImageSize(size); !why.empty()) return why;
    if (precision != 8) return "JPEG of " + std::to_string(precision) + "-bit samples";
    if (count != 1 && count != 3 && count != 4) return "JPEG of " + std::to_string(count) + " colour components";
    frame.components = count;
    for (std::uint32_t i = 0; i < count; ++i) {
        frame.ids[i] = r.byte();
        const std::uint32_t sampling = r.byte();
        const std::uint32_t across = sampling >> 4;
        const std::uint32_t down = sampling & 15u;
        if (across < 1 || across > kMaxSampling || down < 1 || down > kMaxSampling || r.byte() > kMaxTable) {
            return "JPEG frame header the decoder refuses";
        }
        for (std::uint32_t j = 0; j < i; ++j) {
            if (frame.ids[j] == frame.ids[i]) return "JPEG frame header the decoder refuses";
        }
    }
    return "";
}

// The scans so far, for what the decoder allows of the next one.
struct Scans {
    int count = 0;
    bool firstHeldAll = false;   // a sequential image coded in one scan
};

std::string readScan(Bytes segment, const Frame& frame, Scans& scans) {
    Reader r(segment);
    const std::uint32_t count = r.byte();
    if (count < 1 || count > kMaxComponents || segment.size() != 4 + 2 * std::size_t{count}) {
        return "broken JPEG scan header";
    }
    bool inScan[kMaxComponents] = {};
    for (std::uint32_t i = 0; i < count; ++i) {
        const std::uint32_t id = r.byte();
        const std::uint32_t tables = r.byte();
        std::uint32_t at = 0;
        while (at < frame.components && frame.ids[at] != id) ++at;
        if (at == frame.components || inScan[at]) return "JPEG scan of a component not in its frame, or twice";
        inScan[at] = true;
        if ((tables >> 4) > kMaxTable || (tables & 15u) > kMaxTable) return "broken JPEG scan header";
    }
    const std::uint32_t first = r.byte();   // the band of coefficients
    const std::uint32_t last = r.byte();
    const std::uint32_t bits = r.byte();    // successive approximation
    const std::uint32_t high = bits >> 4;
    const std::uint32_t low = bits & 15u;
    if (frame.progressive) {
        const bool dc = first == 0;
        const bool bad = (dc && last != 0) || (!dc && (first > last || last > 63 || count != 1)) ||
                         (high != 0 && low != high - 1) || low > 13;
        if (bad) return "JPEG progression the decoder refuses";
    } else {
        if (first != 0 || last != 63 || bits != 0) return "broken JPEG scan header";
        if (scans.firstHeldAll) return "JPEG of one scan followed by another";
        scans.firstHeldAll = scans.count == 0 && count == frame.components;
    }
    if (++scans.count > kMaxJpegScans) return "JPEG of more than " + std::to_string(kMaxJpegScans) + " scans";
    return "";
}

// Markers the decoder reads past without effect on the pixels: tables,
// application data, comments.  Arithmetic coding and the lossless and
// hierarchical kinds are not among them: the game takes only Huffman-coded
// baseline, sequential and progressive images.
bool passedOver(int marker) {
    return marker == kHuffmanTables || marker == kQuantTables || marker == kRestartInterval ||
           marker == kLineCount || marker == kComment || (marker >= kFirstApp && marker <= kLastApp);
}

}  // namespace

std::string readJpeg(Bytes file, ImageSize& size) {
    Frame frame;
    bool framed = false;
    Scans scans;
    std::size_t at = 2;   // past the start of the image
    for (;;) {
        const int marker = nextMarker(file, at);
        if (marker < 0 || marker == kEndOfImage) break;
        if ((marker >= kFirstRestart && marker <= kLastRestart) || marker == kTemporary) continue;   // no segment
        if (marker == kStartOfImage) return "JPEG with a second start of image";
        Reader r(file.subspan(at));
        const std::uint32_t length = r.bigEndian(2);
        if (r.overrun() || length < 2 || length - 2 > r.left()) return "JPEG marker segment cut short";
        const Bytes segment = file.subspan(at + 2, length - 2);
        at += length;
        if (marker == kBaseline || marker == kSequential || marker == kProgressive) {
            if (framed) return "JPEG of more than one frame";
            framed = true;
            frame.progressive = marker == kProgressive;
            if (std::string why = readFrame(segment, frame, size); !why.empty()) return why;
        } else if (marker == kStartOfScan) {
            if (!framed) return "broken image header";   // image data before any frame
            if (std::string why = readScan(segment, frame, scans); !why.empty()) return why;
        } else if (marker >= kFirstFrameKind && marker <= kLastFrameKind && marker != kHuffmanTables) {
            return "JPEG coding the game does not take";
        } else if (!passedOver(marker)) {
            return "JPEG with an unknown marker";
        }
    }
    if (!framed) return "broken image header";
    if (scans.count == 0) return "JPEG without image data";
    return "";
}

}  // namespace kit
