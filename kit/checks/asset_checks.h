// What the kit checks of an asset file before any library decodes it.
//
// The working folder may hold anything under an asset's name: a device, a
// pipe, a huge file, an image in a format nobody asked for, a header that
// promises gigabytes.  Each loader first reads the file through
// readAssetFile, then checks its bytes here, and hands a decoder only what
// passed: a small, well-formed file of the kind its name says.  The limits
// are far above anything this game's own assets need and far below what
// would hurt the machine.
//
// Nothing here touches SDL, so the checks are tested on plain bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace kit {

using Bytes = std::span<const std::uint8_t>;

// --- limits ---
constexpr std::size_t kMaxImageFileBytes = 16u << 20;
constexpr std::int64_t kMaxImageSide = 4096;
constexpr std::int64_t kMaxImagePixels = 4 << 20;       // 16 MiB once decoded to 32 bits
// A progressive JPEG costs the decoder a pass over every block of a
// component for each scan, however little the scan holds.  The most any
// encoder writes is 18 (libjpeg's own progression for four components; 10
// for colour, 6 for grey); a little over twice that stays a fraction of a
// second at the largest image allowed.
constexpr int kMaxJpegScans = 40;
constexpr std::size_t kMaxSoundFileBytes = 16u << 20;
constexpr std::int64_t kMaxDecodedSoundBytes = 16 << 20; // at the mixer's rate and format
// What loading one sound holds at once: the decoded samples, and beside them
// either the file's samples or the mixer's conversion buffer, which SDL
// sizes at up to dozens of times the decoded samples.  Four times the
// decoded bound leaves room for a long sound resampled to the mixer's rate.
constexpr std::int64_t kMaxSoundLoadBytes = 64 << 20;
constexpr std::size_t kMaxMusicFileBytes = 1u << 20;
// The synthesizer merges each track into the tracks before it by walking
// the merged list from its start, so a tune costs about tracks times events
// steps to load: at these caps a few hundredths of a second at worst.  This
// game's tunes have 6 tracks and under 3,000 events.
constexpr std::uint32_t kMaxMusicTracks = 64;
constexpr std::uint32_t kMaxMusicEvents = 100000;
// Far longer than any tune of a game; the synthesizer spends time in
// proportion to the length while it loads a tune (about a second for
// an hour), so a false length costs at most a moment, once.
constexpr double kMaxMusicSeconds = 30.0 * 60.0;

// Reads the whole of a regular file of at most maxBytes.  Never blocks and
// never follows the name into anything but a regular file: a pipe, a
// device or a folder is refused like a missing file.  On refusal, `why`
// says why in a few words ("no such file", "not a regular file",
// "larger than 16 MiB", ...).
bool readAssetFile(const char* path, std::size_t maxBytes, std::vector<std::uint8_t>& bytes,
                   std::string& why);

// --- images: BMP, PNG and JPEG, told apart by their first bytes ---
enum class ImageFormat { Bmp, Png, Jpeg };
struct ImageCheck {
    bool ok = false;
    ImageFormat format = ImageFormat::Bmp;
    std::int64_t width = 0;
    std::int64_t height = 0;
    std::string why;
};
ImageCheck checkImage(Bytes file);

// Cuts a PNG that checkImage passed down to the chunks its decoder turns
// into pixels (header, palette, transparency, image data, end), in place.
// Text, colour profiles and every other chunk are never decoded: the PNG
// library would keep each one, inflated, for nothing the game shows.
void keepPngPixelChunks(std::vector<std::uint8_t>& png);

// --- sounds: RIFF WAVE ---
// What the mixer turns every sound into.
struct MixerFormat {
    int rate = 44100;
    int channels = 2;
    int bytesPerSample = 2;
};
struct SoundCheck {
    bool ok = false;
    std::int64_t decodedBytes = 0;   // at the mixer's format, an upper bound
    std::int64_t loadBytes = 0;      // the most held at once while it loads, an upper bound
    std::string why;
};
SoundCheck checkWave(Bytes file, const MixerFormat& mixer);

// --- music: standard MIDI files, formats 0 and 1, read as the synthesizer
// reads them ---
struct MusicCheck {
    bool ok = false;
    double seconds = 0;              // playing time, tempo changes included
    std::string why;
};
MusicCheck checkMidi(Bytes file);

}  // namespace kit
