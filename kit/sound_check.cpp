// Sounds: RIFF WAVE files that stay small once turned into the mixer's
// format.
#include "byte_reader.h"

#include <algorithm>

namespace kit {


SoundCheck checkWave(Bytes file, const MixerFormat& mixer) {
    SoundCheck check;
    Reader r(file);
    if (!r.tag("RIFF")) {
        check.why = file.empty() ? "empty file" : "not a WAV sound";
        return check;
    }
    r.skip(4);
    if (!r.tag("WAVE")) {
        check.why = "not a WAV sound";
        return check;
    }
    std::uint32_t channels = 0, rate = 0, bits = 0;
    bool haveFormat = false;
    std::uint64_t dataBytes = 0;
    bool haveData = false;
    while (r.left() >= 8 && !haveData) {
        const Bytes id = file.subspan(r.at(), 4);
        r.skip(4);
        const std::uint32_t size = r.littleEndian(4);
        if (startsWith(id, "fmt ")) {
            if (size < 16 || size > r.left()) break;
            Reader fields(file.subspan(r.at(), size));
            fields.skip(2);   // the encoding: the decoder judges it
            channels = fields.littleEndian(2);
            rate = fields.littleEndian(4);
            fields.skip(6);   // byte rate and block size
            bits = fields.littleEndian(2);
            haveFormat = true;
        } else if (startsWith(id, "data")) {
            // A size past the end counts only the bytes that are there.
            dataBytes = std::min<std::uint64_t>(size, r.left());
            haveData = true;
        }
        r.skip(std::uint64_t{size} + (size & 1u));
    }
    if (!haveFormat || !haveData) {
        check.why = "WAV sound without its format or its samples";
        return check;
    }
    if (channels == 0 || rate == 0 || bits == 0) {
        check.why = "WAV sound with no channels, rate or sample size";
        return check;
    }
    // At most this many frames: every encoding spends at least 4 bits on a
    // sample, whatever its header claims.
    const std::uint64_t frames = dataBytes * 8 / (std::max<std::uint32_t>(bits, 4) * channels);
    const double seconds = static_cast<double>(frames) / rate;
    const double decoded = seconds * mixer.rate * mixer.channels * mixer.bytesPerSample;
    check.decodedBytes = static_cast<std::int64_t>(std::min(decoded, 9.0e18));
    if (decoded > static_cast<double>(kMaxDecodedSoundBytes)) {
        check.why = "WAV sound would take more than " +
                    mebibytes(static_cast<std::size_t>(kMaxDecodedSoundBytes)) + " once decoded";
        return check;
    }
    check.ok = true;
    return check;
}

}  // namespace kit
