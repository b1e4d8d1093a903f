// Sounds: RIFF WAVE files, read chunk by chunk the way SDL's WAV loader
// reads them, and bounded by what the loader and the mixer's conversion to
// its own format will hold.
//
// The loader takes the first format chunk and the first data chunk, and
// only chunks that start within the RIFF size.  It turns every encoding into
// plain samples (8-bit, 16-bit, 32-bit or float), and the mixer then
// converts them to its rate, channels and format in one buffer that SDL
// sizes by whole multiples of the decoded samples.
#include <algorithm>
#include <cstring>

#include "byte_reader.h"

namespace kit {
namespace {

// The encodings the loader decodes, by their format tag.
enum Encoding : std::uint32_t {
    kUnknown = 0, kPcm = 1, kMsAdpcm = 2, kFloat = 3, kALaw = 6, kMuLaw = 7, kImaAdpcm = 0x11,
    kExtensible = 0xFFFE,
};

// SDL's converter takes at most 8 channels; the loader decodes up to 255
// before the conversion refuses them.
constexpr std::uint32_t kMaxChannels = 8;
// Above any recording rate, and far below the rates the converter refuses.
constexpr std::uint32_t kMaxRate = 384000;

struct Format {
    std::uint32_t encoding = kUnknown;
    std::uint32_t channels = 0;
    std::uint32_t rate = 0;
    std::uint32_t blockAlign = 0;
    std::uint32_t bits = 0;
};

// The format chunk as the loader reads it.  An extensible one names its
// encoding by a GUID: the format tag, then 14 bytes that are always these.
std::string readFormat(Bytes chunk, Format& format) {
    if (chunk.size() < 16) return "WAV format chunk too short";
    Reader r(chunk);
    format.encoding = r.littleEndian(2);
    format.channels = r.littleEndian(2);
    format.rate = r.littleEndian(4);
    r.skip(4);   // bytes a second
    format.blockAlign = r.littleEndian(2);
    format.bits = r.littleEndian(2);
    if (format.encoding == kExtensible) {
        static constexpr std::uint8_t kGuidTail[14] = {0, 0, 0, 0, 16, 0, 128, 0, 0, 170, 0, 56, 155, 113};
        if (chunk.size() < 40 || r.littleEndian(2) < 22) return "WAV extensible format chunk too short";
        const Bytes guid = chunk.subspan(24, 16);
        const bool known = std::memcmp(guid.data() + 2, kGuidTail, sizeof kGuidTail) == 0;
        format.encoding = known ? Reader(guid).littleEndian(2) : std::uint32_t{kUnknown};
        // The loader refuses MS ADPCM behind an extensible header.
        if (format.encoding == kMsAdpcm) format.encoding = kUnknown;
    }
    if (format.channels < 1 || format.channels > kMaxChannels) {
        return "WAV sound of " + std::to_string(format.channels) + " channels";
    }
    if (format.rate < 1 || format.rate > kMaxRate) return "WAV sound at " + std::to_string(format.rate) + " Hz";
    return "";
}

// What the loader turns the samples into.
struct Decoded {
    std::uint64_t frames = 0;
    std::uint32_t sampleBytes = 0;
    bool floating = false;
};

// ADPCM blocks: a header of `headerBytes` a channel, then 4-bit samples.
// The loader refuses a block that claims more frames than that holds, plus
// the `headerFrames` in the header.
std::uint64_t adpcmFrames(const Format& f, std::uint64_t dataBytes, std::uint32_t headerBytes,
                          std::uint32_t headerFrames) {
    const std::uint64_t framesPerBlock = (f.blockAlign - headerBytes * f.channels) * 8 / (4 * f.channels) + headerFrames;
    return dataBytes / f.blockAlign * framesPerBlock;
}

// Each encoding as the loader decodes it.  Where the loader would accept a
// block size that does not match the samples, and so read the data
// otherwise than they say, the check refuses it.
std::string decode(const Format& f, std::uint64_t dataBytes, Decoded& d) {
    const std::uint32_t plainBlock = f.channels * f.bits / 8;
    bool bitsFit = false;
    bool blockFits = f.blockAlign == plainBlock;
    std::uint32_t headerBytes = 0;    // a channel, at the start of each ADPCM block
    std::uint32_t headerFrames = 0;   // held in that header
    d.sampleBytes = 2;
    switch (f.encoding) {
        case kPcm:
            bitsFit = f.bits == 8 || f.bits == 16 || f.bits == 24 || f.bits == 32;
            d.sampleBytes = f.bits == 24 ? 4 : f.bits / 8;   // 24 bits widen to 32
            break;
        case kFloat:
            bitsFit = f.bits == 32;
            d.sampleBytes = 4;
            d.floating = true;
            break;
        case kALaw:
        case kMuLaw:
            bitsFit = f.bits == 8;
            break;
        case kMsAdpcm:
            bitsFit = f.bits == 4 && f.channels <= 2;
            headerBytes = 7;
            headerFrames = 2;
            blockFits = f.blockAlign >= headerBytes * f.channels;
            break;
        case kImaAdpcm:
            bitsFit = f.bits == 4;
            headerBytes = 4;
            headerFrames = 1;
            blockFits = f.blockAlign >= headerBytes * f.channels && f.blockAlign % 4 == 0;
            break;
        default:
            return "WAV encoding the decoder does not read";
    }
    if (!bitsFit) {
        return "WAV of " + std::to_string(f.bits) + "-bit samples in " + std::to_string(f.channels) +
               " channels, which its encoding does not take";
    }
    if (!blockFits) return "WAV block size that does not match its samples";
    // The loader, told to be strict about cut-off sounds, refuses these.
    if (dataBytes % f.blockAlign != 0) return "WAV samples that end inside a block";
    d.frames = headerBytes == 0 ? dataBytes / f.blockAlign : adpcmFrames(f, dataBytes, headerBytes, headerFrames);
    return "";
}

// The one buffer Mix_LoadWAV_RW converts in, as SDL_BuildAudioCVT sizes it:
// the decoded bytes times a whole multiple for the float samples it works
// in, for more channels, for a higher rate, and twice over for the
// resampler's separate output.  None when the samples are the mixer's own.
std::uint64_t conversionBytes(const Format& f, const Decoded& d, std::uint64_t decodedBytes, const MixerFormat& mixer) {
    const auto mixerRate = static_cast<std::uint32_t>(mixer.rate);
    const auto mixerChannels = static_cast<std::uint32_t>(mixer.channels);
    const bool sameSamples = !d.floating && d.sampleBytes == 2 && mixer.bytesPerSample == 2;
    if (sameSamples && f.channels == mixerChannels && f.rate == mixerRate) return 0;
    std::uint64_t multiple = d.floating ? 1 : 4 / d.sampleBytes;
    if (f.channels < mixerChannels) multiple = (multiple * mixerChannels + f.channels - 1) / f.channels;
    if (f.rate != mixerRate) {
        if (f.rate < mixerRate) multiple *= (mixerRate + f.rate - 1) / f.rate;
        multiple *= 2;
    }
    return decodedBytes * multiple;
}

}  // namespace

SoundCheck checkWave(Bytes file, const MixerFormat& mixer) {
    Reader r(file);
    if (!r.tag("RIFF")) return refused<SoundCheck>(file.empty() ? "empty file" : "not a WAV sound");
    const std::uint32_t riffSize = r.littleEndian(4);
    if (!r.tag("WAVE")) return refused<SoundCheck>("not a WAV sound");
    // The loader reads the chunks that start within the RIFF size, or all of
    // them when it is 0.
    const std::uint64_t end = riffSize == 0 ? file.size() : std::min<std::uint64_t>(file.size(), 8 + std::uint64_t{riffSize});
    Bytes formatChunk;
    Bytes data;
    bool haveFormat = false;
    bool haveData = false;
    while (r.at() + 8 <= end) {
        const Bytes id = r.take(4);
        const std::uint32_t size = r.littleEndian(4);
        if (size > r.left()) return refused<SoundCheck>("WAV chunk cut short");
        const Bytes body = r.take(size);
        r.skip(size & 1u);
        if (startsWith(id, "fmt ")) {
            if (haveFormat) return refused<SoundCheck>("WAV sound of more than one format chunk");
            if (haveData) return refused<SoundCheck>("WAV format chunk after its samples");
            formatChunk = body;
            haveFormat = true;
        } else if (startsWith(id, "data")) {
            if (haveData) return refused<SoundCheck>("WAV sound of more than one data chunk");
            data = body;
            haveData = true;
        }
    }
    if (!haveFormat || !haveData) return refused<SoundCheck>("WAV sound without its format or its samples");

    Format format;
    if (std::string why = readFormat(formatChunk, format); !why.empty()) return refused<SoundCheck>(why);
    Decoded decoded;
    if (std::string why = decode(format, data.size(), decoded); !why.empty()) return refused<SoundCheck>(why);
    const std::uint64_t decodedBytes = decoded.frames * format.channels * decoded.sampleBytes;
    const std::uint64_t mixedFrames = decoded.frames * static_cast<std::uint64_t>(mixer.rate) / format.rate;
    const std::uint64_t mixed = mixedFrames * static_cast<std::uint64_t>(mixer.channels * mixer.bytesPerSample);
    const std::uint64_t converting = conversionBytes(format, decoded, decodedBytes, mixer);
    SoundCheck check;
    check.decodedBytes = static_cast<std::int64_t>(mixed);
    check.loadBytes = static_cast<std::int64_t>(decodedBytes + std::max<std::uint64_t>(data.size(), converting));
    if (check.decodedBytes > kMaxDecodedSoundBytes) {
        check.why = "WAV sound would take more than " + mebibytes(static_cast<std::size_t>(kMaxDecodedSoundBytes)) + " once decoded";
    } else if (check.loadBytes > kMaxSoundLoadBytes) {
        check.why = "WAV sound would take more than " + mebibytes(static_cast<std::size_t>(kMaxSoundLoadBytes)) + " while it loads";
    } else {
        check.ok = true;
    }
    return check;
}

}  // namespace kit
