// The image check reads each file the way its decoder will: a JPEG marker
// by marker through its coded data, a PNG chunk by chunk down to its
// inflated image data, a BMP through its palette and run-length codes.
// Whatever the decoder would read otherwise than the check, or spend far
// more on than the image's size, is refused.
#include <gtest/gtest.h>

#include "asset_checks.h"
#include "check_bytes.h"
#include "image_files.h"

namespace {

using namespace check_bytes;
using namespace test_bytes;

// --- JPEG ---

// A progressive grey image: a DC scan, then `acScans` scans that each
// carry six bytes of coded data (sixteen bytes a scan in all).
Bytes progressiveGrey(std::uint32_t width, std::uint32_t height, int acScans, const Bytes& coded = Bytes(6)) {
    Bytes b = joined({kJpegStart, jpegFrame(width, height, 1, 0xC2), jpegScan({1}, 0, 0, 0)});
    // Each AC scan has a 10-byte header: the marker, the length, the component count, one
    // component with its table byte, and the band and approximation bytes. Adding the coded bytes
    // makes 16 bytes, so 100,000 scans make the 1.6 MB file below.
    for (int i = 0; i < acScans; ++i) put(b, jpegScan({1}, 1, 63, 0, coded));
    put(b, kJpegEnd);
    return b;
}

// libjpeg's own progression for a colour image: ten scans.
Bytes progressiveColour() {
    // Each scan's last argument packs the approximation bits, high in the upper nibble and low in
    // the lower. So 0x02 is a first pass down to bit 2, 0x21 refines bit 2 to bit 1, and 0x10
    // refines bit 0.
    return joined({kJpegStart, jpegApp0(), jpegFrame(640, 480, 3, 0xC2), jpegScan({1, 2, 3}, 0, 0, 0x01),
                   jpegScan({1}, 1, 5, 0x02), jpegScan({3}, 1, 63, 0x01), jpegScan({2}, 1, 63, 0x01),
                   jpegScan({1}, 6, 63, 0x02), jpegScan({1}, 1, 63, 0x21), jpegScan({1, 2, 3}, 0, 0, 0x10),
                   jpegScan({3}, 1, 63, 0x10), jpegScan({2}, 1, 63, 0x10), jpegScan({1}, 1, 63, 0x10), kJpegEnd});
}

TEST(ImageCheck, AJpegOfMoreScansThanAnyEncoderWritesIsRefusedWhereverItsScansHide) {
    // Seen: 100,000 scans that skip every block of a 3472x1208 image, 1.6 MB,
    // 48 s of CPU to decode.
    const kit::ImageCheck seen = kit::checkImage(progressiveGrey(3472, 1208, 100000));
    EXPECT_FALSE(seen.ok);
    EXPECT_NE(seen.why.find("more than 40 scans"), std::string::npos) << seen.why;

    // Coded data that holds every byte pattern the marker reader passes
    // over: a stuffed FF, fill bytes, a restart marker.
    const Bytes tricky = {0x12, 0xFF, 0x00, 0x34, 0xFF, 0xFF, 0xFF, 0x00, 0xFF, 0xD3, 0x56};
    // With its DC scan, kMaxJpegScans - 1 AC scans make exactly kMaxJpegScans scans, which pass,
    // and one more is refused. In tricky, FF 00 is a stuffed data byte, FF FF are fill bytes and
    // FF D3 a restart marker. A reader that took any of them for a segment would miscount the
    // scans after it.
    expectVerdicts(kit::checkImage, {
        {"libjpeg's colour progression", progressiveColour(), true, ""},
        {"as many scans as allowed", progressiveGrey(64, 64, kit::kMaxJpegScans - 1), true, ""},
        {"one scan more", progressiveGrey(64, 64, kit::kMaxJpegScans), false, "more than 40 scans"},
        {"scans after stuffed, fill and restart bytes", progressiveGrey(64, 64, kit::kMaxJpegScans, tricky), false,
         "more than 40 scans"},
    });
}

TEST(ImageCheck, AJpegPassesOnlyWithTheFrameAndScansTheDecoderReads) {
    const Bytes start = joined({kJpegStart, jpegApp0()});
    // The frame marker picks the coding. C0 baseline, C1 extended sequential and C2 progressive
    // pass. C3 lossless, C9 arithmetic and a CC arithmetic table segment are refused.
    const Bytes colour = jpegFrame(16, 16);
    // A progressive DC scan has band 0 to 0, and an AC scan covers one component with a band
    // inside 1 to 63. A refinement lowers the bit by exactly one, so 0x31, going from bit 3 to bit
    // 1, is refused.
    const Bytes progressive = jpegFrame(16, 16, 3, 0xC2);
    // In a sequential frame this scan covers each component once and the whole band 0 to 63. A
    // second such scan is refused, and so is a band ending at 5.
    const Bytes all = jpegScan({1, 2, 3});
    // Sampling factors of 0x22 pass, while 0x51, five across, is refused. The wrong-length frame
    // has 8 bytes after its length field, but one component needs 9: precision, height, width,
    // count, then id, sampling and table. A DD segment sets a restart interval of 1, and an APP1
    // that claims 0x7FFF bytes with two present is cut short. A file cut off in its coded data
    // passes, and so does a comment after the end.
    expectVerdicts(kit::checkImage, {
        {"baseline", joined({start, colour, all, kJpegEnd}), true, ""},
        {"grey", joined({start, jpegFrame(16, 16, 1), jpegScan({1}), kJpegEnd}), true, ""},
        {"four components", joined({start, jpegFrame(16, 16, 4), jpegScan({1, 2, 3, 4}), kJpegEnd}), true, ""},
        {"one scan a component", joined({start, colour, jpegScan({1}), jpegScan({2}), jpegScan({3}), kJpegEnd}), true,
         ""},
        {"sampled 2x2", joined({start, jpegFrame(16, 16, 3, 0xC0, 8, 0x22), all, kJpegEnd}), true, ""},
        {"extended sequential", joined({start, jpegFrame(16, 16, 3, 0xC1), all, kJpegEnd}), true, ""},
        {"restart markers and an interval", joined({start, jpegSegment(0xDD, {0, 1}), colour,
                                                    jpegScan({1, 2, 3}, 0, 63, 0, {1, 0xFF, 0xD0, 2, 0xFF, 0xD1, 3}),
                                                    kJpegEnd}), true, ""},
        {"stray bytes between segments", joined({start, {0x00, 0x7F}, colour, all, kJpegEnd}), true, ""},
        {"cut off in its coded data", joined({start, colour, all}), true, ""},
        {"a comment after the end", joined({start, colour, all, kJpegEnd, jpegSegment(0xFE, Bytes(5000))}), true, ""},
        {"arithmetic coding", joined({start, jpegFrame(16, 16, 3, 0xC9), all, kJpegEnd}), false, "does not take"},
        {"lossless", joined({start, jpegFrame(16, 16, 3, 0xC3), all, kJpegEnd}), false, "does not take"},
        {"arithmetic tables", joined({start, jpegSegment(0xCC, {0, 0}), colour, all, kJpegEnd}), false,
         "does not take"},
        {"12-bit samples", joined({start, jpegFrame(16, 16, 3, 0xC0, 12), all, kJpegEnd}), false, "12-bit"},
        {"two components", joined({start, jpegFrame(16, 16, 2), jpegScan({1, 2}), kJpegEnd}), false,
         "2 colour components"},
        {"sampled 5x1", joined({start, jpegFrame(16, 16, 3, 0xC0, 8, 0x51), all, kJpegEnd}), false, "refuses"},
        {"two frames", joined({start, colour, colour, all, kJpegEnd}), false, "more than one frame"},
        {"a frame of the wrong length", joined({start, jpegSegment(0xC0, {8, 0, 16, 0, 16, 1, 1, 0x11}), all,
                                                kJpegEnd}), false, "broken image header"},
        {"a scan of a component not in the frame", joined({start, colour, jpegScan({4}), kJpegEnd}), false,
         "not in its frame"},
        {"a component twice in a scan", joined({start, colour, jpegScan({1, 1}), kJpegEnd}), false,
         "not in its frame"},
        {"a second scan after one of every component", joined({start, colour, all, all, kJpegEnd}), false,
         "followed by another"},
        {"a sequential scan of part of the coefficients", joined({start, colour, jpegScan({1, 2, 3}, 0, 5),
                                                                  kJpegEnd}), false, "scan header"},
        {"a progressive AC scan of two components", joined({start, progressive, jpegScan({1, 2}, 1, 63), kJpegEnd}),
         false, "progression"},
        {"a progressive DC scan with AC coefficients", joined({start, progressive, jpegScan({1}, 0, 5), kJpegEnd}),
         false, "progression"},
        {"a band past the last coefficient", joined({start, progressive, jpegScan({1}, 1, 64), kJpegEnd}), false,
         "progression"},
        {"a refinement that skips a bit", joined({start, progressive, jpegScan({1}, 1, 63, 0x31), kJpegEnd}), false,
         "progression"},
        {"no scan at all", joined({start, colour, kJpegEnd}), false, "without image data"},
        {"a second start of image", joined({start, colour, kJpegStart, all, kJpegEnd}), false, "second start"},
        {"an unknown marker", joined({start, colour, jpegSegment(0xF0, {1}), all, kJpegEnd}), false, "unknown"},
        {"a segment past the end", joined({start, colour, {0xFF, 0xE1, 0x7F, 0xFF, 1, 2}}), false, "cut short"},
    });
}

// --- PNG ---

// Zero rows of an image: a filter byte and `rowBytes` bytes each.
Bytes zeroRows(std::uint32_t rows, std::uint32_t rowBytes) { return Bytes(std::size_t{rows} * (1 + rowBytes)); }

// A zlib stream of `raw` in stored blocks, after `padding` empty ones.
Bytes storedStream(const Bytes& raw, int padding) {
    // 0x78 in the zlib header names deflate with a 32 KiB window.
    Bytes b = {0x78, 0x01};
    // Each padding block is a non-final stored block of length 0: a header byte of 0, then LEN 0
    // and NLEN 0xFFFF.
    for (int i = 0; i < padding; ++i) b.insert(b.end(), {0x00, 0x00, 0x00, 0xFF, 0xFF});
    // This is the final stored block, with BFINAL set. raw must stay under 65,536 bytes to fit its
    // 16-bit LEN.
    b.push_back(0x01);
    putLE(b, raw.size(), 2);
    // NLEN is the one's complement of LEN, little-endian like LEN.
    putLE(b, ~raw.size() & 0xFFFF, 2);
    put(b, raw);
    // zlib ends with the big-endian Adler-32 of the inflated bytes, and 1 is that sum's starting
    // value.
    putBE(b, adler32(1, raw.data(), static_cast<uInt>(raw.size())), 4);
    return b;
}

TEST(ImageCheck, APngsTextAndProfilesNeverReachTheDecoder) {
    // Seen: a 16x16 image with 200 compressed text chunks of 7.7 KB that
    // each inflate to 7.9 MB: 1.57 GB kept by the PNG library.
    Bytes text = {'b', 'o', 'm', 'b', 0, 0};
    // The keyword, its null end and compression method 0 open the zTXt body, and the deflated text
    // follows them.
    put(text, deflated(Bytes(7900000, 'A')));
    const Bytes header = pngHeader(16, 16);
    // 16 rows, each a filter byte plus 16 pixels of three bytes, make 16 × 49 = 784 bytes.
    const Bytes image = pngImage(zeroRows(16, 48));
    Bytes seen = png({header});
    for (int i = 0; i < 200; ++i) put(seen, pngChunk("zTXt", text));
    put(seen, joined({image, pngEnd()}));
    // This confirms that the 200 chunks really make a file of the size described above.
    ASSERT_GT(seen.size(), 1500000u);

    // And every other kind of chunk the decoder has no use for, before,
    // between and after the image data, one with a wrong CRC.
    Bytes wrongCrc = pngChunk("tEXt", {'a', 0, 'b'});
    // Flipping the last CRC byte breaks only this ancillary chunk, and the file must still pass.
    wrongCrc.back() ^= 1;
    // image is a whole IDAT chunk. Skipping its 4-byte length and type and dropping its 4-byte CRC
    // leaves just the zlib stream. The stream is split here after its first 12 bytes into two IDAT
    // chunks.
    const Bytes firstHalf = pngChunk("IDAT", Bytes(image.begin() + 8, image.begin() + 20));
    const Bytes secondHalf = pngChunk("IDAT", Bytes(image.begin() + 20, image.end() - 4));
    // Only the header, both image halves in order and the end are expected to survive trimming.
    // The tIME between the halves and the IDAT after IEND go with the rest.
    const Bytes others = png({header, pngChunk("iCCP", text), pngChunk("gAMA", {0, 0, 0xB1, 0x8F}), wrongCrc,
                              pngChunk("prVt", Bytes(300)), firstHalf, pngChunk("tIME", Bytes(7)), secondHalf,
                              pngEnd(), pngChunk("IDAT", Bytes(10))});

    const Bytes pixelsOnly = png({header, image, pngEnd()});
    const Bytes pixelsInTwo = png({header, firstHalf, secondHalf, pngEnd()});
    // keepPngPixelChunks works in place. The trimmed file must equal the expected one byte for
    // byte and still pass the check.
    for (const auto& [file, kept] : {std::pair{seen, pixelsOnly}, std::pair{others, pixelsInTwo}}) {
        EXPECT_TRUE(kit::checkImage(file).ok) << kit::checkImage(file).why;
        std::vector<std::uint8_t> cut = file;
        kit::keepPngPixelChunks(cut);
        EXPECT_EQ(cut, kept);
        EXPECT_TRUE(kit::checkImage(cut).ok);
    }
}

// At 4x3 and three bytes a pixel, 3 rows of a filter byte and 12 bytes make 39 bytes. That is the
// exact size the stream must inflate to.
TEST(ImageCheck, APngsImageDataInflatesToExactlyWhatItsSizeNeeds) {
    const Bytes header = pngHeader(4, 3);
    const Bytes rows = zeroRows(3, 12);
    Bytes more = rows;
    more.push_back(0);
    const Bytes brokenStream = {0x78, 0x01, 0x07};   // a block of the reserved kind
    Bytes wrongCrc = pngImage(rows);
    wrongCrc.back() ^= 1;
    // A valid stream is followed by one more byte inside the same IDAT.
    Bytes trailing = deflated(rows);
    trailing.push_back(0);
    // 5x3 interlaced: the seven passes hold 4, 4, 0, 4, 10, 14 and 16 bytes.
    const Bytes interlaced = pngHeader(5, 3, 8, 2, 1);
    // The 52 bytes are the seven passes summed, each pass row with its own filter byte. For
    // example, pass 5 is one row of three pixels, 1 + 9 = 10 bytes. Three empty stored blocks (15
    // bytes) pass, but 300 (1,500 bytes of padding) are refused.
    expectVerdicts(kit::checkImage, {
        {"exact", png({header, pngImage(rows), pngEnd()}), true, ""},
        {"interlaced, exact", png({interlaced, pngImage(Bytes(52)), pngEnd()}), true, ""},
        {"interlaced, a byte short", png({interlaced, pngImage(Bytes(51)), pngEnd()}), false, "ends before"},
        {"interlaced, a byte over", png({interlaced, pngImage(Bytes(53)), pngEnd()}), false, "more image data"},
        {"a byte short", png({header, pngImage(Bytes(rows.size() - 1)), pngEnd()}), false, "ends before"},
        // The decoder would inflate all of it: gigabytes from a small file.
        {"a byte over", png({header, pngImage(more), pngEnd()}), false, "more image data"},
        {"half a megabyte over", png({header, pngImage(Bytes(1 << 19)), pngEnd()}), false, "more image data"},
        {"bytes after the stream", png({header, pngChunk("IDAT", trailing), pngEnd()}), false, "after its end"},
        {"padded with empty blocks", png({header, pngChunk("IDAT", storedStream(rows, 300)), pngEnd()}), false,
         "more compressed data"},
        {"a few empty blocks", png({header, pngChunk("IDAT", storedStream(rows, 3)), pngEnd()}), true, ""},
        {"broken compressed data", png({header, pngChunk("IDAT", brokenStream), pngEnd()}), false, "broken PNG"},
        {"image data with a wrong CRC", png({header, wrongCrc, pngEnd()}), false, "wrong CRC"},
        {"no image data", png({header, pngEnd()}), false, "ends before"},
    });
}

TEST(ImageCheck, APngPassesOnlyWithTheChunksTheDecoderReads) {
    // A 4x3 colour image has 12 bytes a row, and 4x3 grey at 8 bits has 4.
    const Bytes rgb = pngHeader(4, 3);
    const Bytes rgbImage = pngImage(zeroRows(3, 12));
    // After the size, pngHeader takes bit depth, colour type and interlace. Colour type 3 is a
    // palette, 0 grey, 2 colour and 6 colour with alpha.
    const Bytes palette4 = pngHeader(5, 3, 2, 3);   // 2 bits a pixel: 2 bytes a row
    const Bytes paletteImage = pngImage(zeroRows(3, 2));
    // Twelve bytes are four RGB entries, all that 2 bits can name. Fifteen bytes make five entries
    // and are refused. A 9-byte suggested palette in a colour image passes.
    const Bytes fourColours = pngChunk("PLTE", Bytes(12));
    const Bytes grey = pngHeader(4, 3, 8, 0);
    const Bytes greyImage = pngImage(zeroRows(3, 4));
    Bytes wrongCrc = rgb;
    wrongCrc.back() ^= 1;
    // tRNS gives one alpha byte per palette entry and must follow PLTE, so 2 entries pass and 5
    // are refused. Grey transparency is one 2-byte sample, while colour needs three, so 2 bytes
    // there are refused. Colour at 4 bits and interlace method 2 are outside what PNG defines. The
    // last chunk claims 0x1000 bytes with one present.
    expectVerdicts(kit::checkImage, {
        {"palette with transparency", png({palette4, fourColours, pngChunk("tRNS", {0, 255}), paletteImage, pngEnd()}),
         true, ""},
        {"grey with a transparent grey", png({grey, pngChunk("tRNS", {0, 0}), greyImage, pngEnd()}), true, ""},
        {"colour with a suggested palette", png({rgb, pngChunk("PLTE", Bytes(9)), rgbImage, pngEnd()}),
         true, ""},
        {"16-bit colour and alpha", png({pngHeader(2, 2, 16, 6), pngImage(zeroRows(2, 16)), pngEnd()}), true, ""},
        {"a palette image without its palette", png({palette4, paletteImage, pngEnd()}), false, "without its palette"},
        {"a palette of more colours than 2 bits name", png({palette4, pngChunk("PLTE", Bytes(15)), paletteImage,
                                                             pngEnd()}), false, "palette"},
        {"a palette in a grey image", png({grey, fourColours, greyImage, pngEnd()}), false, "palette"},
        {"a palette after the image data", png({rgb, rgbImage, fourColours, pngEnd()}), false, "after its image data"},
        {"transparency before the palette", png({palette4, pngChunk("tRNS", {0}), fourColours, paletteImage,
                                                  pngEnd()}), false, "transparency"},
        {"transparency for more entries than the palette",
         png({palette4, fourColours, pngChunk("tRNS", Bytes(5)), paletteImage, pngEnd()}), false, "transparency"},
        {"colour transparency of a grey size", png({rgb, pngChunk("tRNS", {0, 0}), rgbImage, pngEnd()}), false,
         "transparency"},
        {"colour at 4 bits", png({pngHeader(4, 3, 4, 2), rgbImage, pngEnd()}), false, "does not read"},
        {"interlace method 2", png({pngHeader(4, 3, 8, 2, 2), rgbImage, pngEnd()}), false, "does not read"},
        {"a header with a wrong CRC", png({wrongCrc, rgbImage, pngEnd()}), false, "wrong CRC"},
        {"a second header", png({rgb, rgb, rgbImage, pngEnd()}), false, "second header"},
        {"an unknown critical chunk", png({rgb, pngChunk("ABCD", {}), rgbImage, pngEnd()}), false, "does not know"},
        {"a chunk type that is not letters", png({rgb, pngChunk("a1cd", {}), rgbImage, pngEnd()}), false,
         "four letters"},
        {"no end", png({rgb, rgbImage}), false, "cut short"},
        {"a chunk past the end", png({rgb, Bytes{0, 0, 0x10, 0, 't', 'E', 'X', 't', 1}}), false, "cut short"},
    });
}

// --- BMP ---

TEST(ImageCheck, ABmpPassesOnlyAsTheLoaderReadsIt) {
    // Run-length codes: runs, a row end, a jump, stored pixels, the end.
    const Bytes rle8 = {0, 3, 1, 2, 3, 0, 1, 7, 0, 0, 2, 9, 0, 2, 1, 0, 0, 0, 0, 1};
    // In rle8 the first row is three stored pixels, padded with a 0 to an even count, then a run
    // of one: 4 pixels, the full width. The second row is a run of two and a jump right by one.
    // rle4 is a run of four pixels alternating colours 1 and 2, a row end, then three stored
    // pixels packed two to a byte.
    const Bytes rle4 = {4, 0x12, 0, 0, 0, 3, 0x12, 0x30, 0, 1};
    // Each 255, 0 pair is a run of 255 pixels in a row one pixel wide, so even the first run draws
    // outside.
    Bytes manyRuns;   // a 1x1 image drawn over 100,000 times
    for (int i = 0; i < 100000; ++i) manyRuns.insert(manyRuns.end(), {255, 0});
    manyRuns.insert(manyRuns.end(), {0, 1});
    // Compression 1 is RLE8 and 2 is RLE4. Rows count from the bottom, so in a 2-row image a run
    // after two row ends lands above the top.
    const auto rle = [](std::uint32_t bits, const Bytes& codes, std::int64_t height = 2) {
        return bmp({.width = 4, .height = height, .bits = bits, .compression = bits == 8 ? 1u : 2u, .pixels = codes});
    };
    // Compression 3 passes only at 16 or 32 bits, and 4 is refused outright. An 8-bit image's
    // palette follows its headers, so pixels at offset 60 lie inside it. Header sizes 12, 56 and
    // 124 pass, while 64 is refused.
    expectVerdicts(kit::checkImage, {
        {"1 bit", bmp({.bits = 1}), true, ""},
        {"4 bits", bmp({.bits = 4}), true, ""},
        {"8 bits, 3 colours", bmp({.bits = 8, .colours = 3}), true, ""},
        {"16 bits", bmp({.bits = 16}), true, ""},
        {"16 bits, masks after the header", bmp({.bits = 16, .compression = 3}), true, ""},
        {"32 bits, masks in the header", bmp({.headerSize = 56, .bits = 32, .compression = 3}), true, ""},
        {"the fifth header", bmp({.headerSize = 124, .bits = 32}), true, ""},
        {"the old header with a palette", bmp({.headerSize = 12, .bits = 8}), true, ""},
        {"a gap before the pixels", bmp({.pixelOffset = 100, .pixels = Bytes(100)}), true, ""},
        {"run lengths, 8 bits", rle(8, rle8), true, ""},
        {"run lengths, 4 bits", rle(4, rle4), true, ""},
        {"a run past the row", rle(8, {5, 7, 0, 1}), false, "draws outside"},
        {"a jump past the row", rle(8, {0, 2, 5, 0, 0, 1}), false, "draws outside"},
        {"a run above the top", rle(8, {0, 0, 0, 0, 1, 7, 0, 1}), false, "draws outside"},
        {"a 1x1 image drawn over and over", bmp({.width = 1, .height = 1, .bits = 8, .compression = 1,
                                                 .pixels = manyRuns}), false, "draws outside"},
        {"run lengths without their end", rle(8, {2, 7, 0, 0}), false, "cut short"},
        {"stored pixels cut short", rle(8, {0, 4, 1, 2}), false, "cut short"},
        {"run lengths stored top down", rle(8, rle8, -2), false, "top down"},
        {"run lengths at 24 bits", bmp({.bits = 24, .compression = 1, .pixels = rle8}), false, "compression 1"},
        {"JPEG inside", bmp({.compression = 4}), false, "compression 4"},
        {"masks at 24 bits", bmp({.bits = 24, .compression = 3}), false, "compression 3"},
        {"15 bits", bmp({.bits = 15}), false, "15 bits"},
        {"no bits", bmp({.bits = 0}), false, "0 bits"},
        {"more colours than 4 bits name", bmp({.bits = 4, .colours = 17}), false, "more colours"},
        {"pixels inside the palette", bmp({.bits = 8, .pixelOffset = 60}), false, "not after its header"},
        {"pixels past the end", bmp({.pixelOffset = 1000}), false, "not after its header"},
        {"pixels cut short", bmp({.pixels = Bytes(20)}), false, "cut short"},
        {"the OS/2 2.x header", bmp({.headerSize = 64}), false, "broken image header"},
    });
}

// --- the game's own ---

TEST(ImageCheck, TheGamesOwnImagesPass) {
    // Files are gathered from ASSETS_DIR. The emptiness check stops a wrong folder from passing
    // with nothing tested.
    const auto images = ownAssets(".bmp");
    EXPECT_FALSE(images.empty());
    for (const auto& [name, bytes] : images) {
        SCOPED_TRACE(name);
        expectVerdict(kit::checkImage(bytes), true, "");
    }
}

}  // namespace
