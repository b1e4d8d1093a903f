// Reading asset files safely, and checking their bytes before decoding.
#include "asset_checks.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>

namespace kit {
namespace {

// A reader over a byte range that never reads past its end: a read beyond
// it sets `overrun` and gives 0.
class Reader {
public:
    // Keeps a view of the caller's bytes, not a copy, so the bytes must outlive the reader;
    // reading starts at offset 0.
    explicit Reader(Bytes bytes) : bytes_(bytes) {}
    std::size_t at() const { return at_; }
    std::size_t left() const { return bytes_.size() - at_; }
    bool overrun() const { return overrun_; }
    // A count past the end jumps to the end and sets overrun instead of reading short, so every
    // later read also fails. The 64-bit count lets a 32-bit length taken from a file, plus
    // padding, be compared without wrapping.
    bool skip(std::uint64_t count) {
        if (count > left()) {
            overrun_ = true;
            at_ = bytes_.size();
            return false;
        }
        at_ += static_cast<std::size_t>(count);
        return true;
    }
    // On overrun this returns 0 and stays put, so callers can run several reads and test overrun()
    // once afterwards.
    std::uint32_t byte() {
        if (left() < 1) {
            overrun_ = true;
            return 0;
        }
        return bytes_[at_++];
    }
    // Byte i lands at bit 8 × i: bytes 0x34 0x12 with size 2 give 0x1234.
    std::uint32_t littleEndian(int size) {
        std::uint32_t value = 0;
        for (int i = 0; i < size; ++i) value |= byte() << (8 * i);
        return value;
    }
    // Each byte shifts the earlier ones up: bytes 0x00 0x0D with size 2 give 13.
    std::uint32_t bigEndian(int size) {
        std::uint32_t value = 0;
        for (int i = 0; i < size; ++i) value = (value << 8) | byte();
        return value;
    }
    // Compares the four characters of the literal, not its terminating zero. It moves on four
    // bytes even when they differ, so the caller can read the size that follows either way.
    bool tag(const char (&expected)[5]) {
        if (left() < 4) {
            overrun_ = true;
            return false;
        }
        const bool same = std::memcmp(bytes_.data() + at_, expected, 4) == 0;
        at_ += 4;
        return same;
    }

private:
    Bytes bytes_;
    std::size_t at_ = 0;
    bool overrun_ = false;
};

// A range shorter than the prefix never matches, so an empty file matches no signature.
bool startsWith(Bytes bytes, std::string_view prefix) {
    return bytes.size() >= prefix.size() && std::memcmp(bytes.data(), prefix.data(), prefix.size()) == 0;
}

// The shift truncates to whole mebibytes: 16u << 20 prints as 16 MiB.
std::string mebibytes(std::size_t bytes) { return std::to_string(bytes >> 20) + " MiB"; }

}  // namespace

// Every refusal leaves bytes empty: the early returns come after the clear below, and the later
// ones clear again.
bool readAssetFile(const char* path, std::size_t maxBytes, std::vector<std::uint8_t>& bytes,
                   std::string& why) {
    bytes.clear();
    // Non-blocking, so that opening a pipe or a device waits for nobody.
    const int fd = open(path, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        // A missing file gets a fixed short phrase; any other failure gets the system's text for
        // errno.
        why = errno == ENOENT ? "no such file" : std::strerror(errno);
        return false;
    }
    // Closes the descriptor on every return once open has succeeded.
    struct Closer {
        int fd;
        ~Closer() { close(fd); }
    } closer{fd};
    struct stat info {};
    // fstat works on the open descriptor, not on the path, so the type and size checks apply to
    // the very file that is read.
    if (fstat(fd, &info) != 0) {
        why = std::strerror(errno);
        return false;
    }
    if (!S_ISREG(info.st_mode)) {
        why = "not a regular file";
        return false;
    }
    // A negative size is ruled out first, so the unsigned comparison is exact and an oversized
    // st_size is refused before any buffer is sized from it.
    if (info.st_size < 0 || static_cast<std::uint64_t>(info.st_size) > maxBytes) {
        why = "larger than " + mebibytes(maxBytes);
        return false;
    }
    // The size may change while we read: read at most one byte past the
    // limit, and refuse the file if that byte arrives.
    bytes.resize(static_cast<std::size_t>(info.st_size) + 1);
    std::size_t got = 0;
    while (got < bytes.size()) {
        const ssize_t n = read(fd, bytes.data() + got, bytes.size() - got);
        // A read of zero bytes is the end of the file; a file that shrank since fstat simply
        // yields fewer bytes.
        if (n == 0) break;
        if (n < 0) {
            // A read interrupted by a signal is retried.
            if (errno == EINTR) continue;
            why = std::strerror(errno);
            bytes.clear();
            return false;
        }
        got += static_cast<std::size_t>(n);
        // A full buffer still within the limit grows by 64 KiB, capped at maxBytes + 1. With a
        // 100-byte file and a 16 MiB limit the buffer starts at 101 bytes, and if all 101 arrive
        // it grows to 65,637. Once got passes maxBytes the buffer stops growing and the loop ends.
        if (got == bytes.size() && got <= maxBytes) bytes.resize(std::min(got + (64u << 10), maxBytes + 1));
    }
    if (got > maxBytes) {
        why = "larger than " + mebibytes(maxBytes);
        bytes.clear();
        return false;
    }
    // Drops the unused tail, including the spare byte when the file did not grow.
    bytes.resize(got);
    return true;
}

// --- images ---

namespace {

// Leaves ok false and the size at zero, whatever format was detected.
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
    // Skips the 14-byte file header. The info header opens with its own length, which decides the
    // layout.
    r.skip(14);
    const std::uint32_t headerSize = r.littleEndian(4);
    if (headerSize == 12) {
        width = r.littleEndian(2);
        height = r.littleEndian(2);
    } else if (headerSize >= 40) {
        // The cast recovers the sign: 0xFFFFFF00 reads as -256 and becomes a height of 256. A
        // negative width stays negative, and checkImage refuses it.
        width = static_cast<std::int32_t>(r.littleEndian(4));
        height = static_cast<std::int32_t>(r.littleEndian(4));
        if (height < 0) height = -height;
    } else {
        // Header lengths from 13 to 39 match neither layout.
        return false;
    }
    return !r.overrun();
}

bool pngSize(Bytes file, std::int64_t& width, std::int64_t& height) {
    Reader r(file);
    r.skip(8);
    // After the 8-byte signature the first chunk must be IHDR with a 13-byte body. Width and
    // height are its first two fields, read unsigned, so they are never negative; a zero is caught
    // by checkImage.
    if (r.bigEndian(4) != 13 || !r.tag("IHDR")) return false;
    width = r.bigEndian(4);
    height = r.bigEndian(4);
    return !r.overrun();
}

// The size from the first start-of-frame marker.
bool jpegSize(Bytes file, std::int64_t& width, std::int64_t& height) {
    Reader r(file);
    // Skips the start-of-image marker that checkImage matched; segments follow, each an 0xFF and a
    // marker code.
    r.skip(2);
    while (!r.overrun()) {
        if (r.byte() != 0xFF) return false;
        std::uint32_t marker = r.byte();
        while (marker == 0xFF) marker = r.byte();   // fill bytes
        // Start of image, the eight restart markers and 0x01 stand alone, with no length field.
        if (marker == 0xD8 || (marker >= 0xD0 && marker <= 0xD7) || marker == 0x01) continue;
        if (marker == 0xD9 || marker == 0xDA) return false;   // image data before any frame
        // The length counts its own two bytes, so 2 is an empty segment and anything less is
        // malformed. Skipping length − 2 reaches the next marker.
        const std::uint32_t length = r.bigEndian(2);
        if (length < 2) return false;
        // C0 to CF are frame headers except C4, C8 and CC, which share the range. A frame header
        // gives precision, then height, then width.
        const bool frame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (frame) {
            r.skip(1);   // sample precision
            height = r.bigEndian(2);
            width = r.bigEndian(2);
            return !r.overrun();
        }
        r.skip(length - 2);
    }
    // The loop exits only on overrun, so running off the end without a frame header counts as a
    // broken header.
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
    // Each side is capped first, so the product is at most 4096 × 4096 and cannot overflow. The
    // pixel cap of 4,194,304 then lets 2048 × 2048 through but refuses 4096 × 4096.
    if (check.width > kMaxImageSide || check.height > kMaxImageSide ||
        check.width * check.height > kMaxImagePixels) {
        return refuseImage("image of " + std::to_string(check.width) + "x" + std::to_string(check.height) +
                           " pixels is too large");
    }
    check.ok = true;
    return check;
}

// --- sounds ---

SoundCheck checkWave(Bytes file, const MixerFormat& mixer) {
    SoundCheck check;
    Reader r(file);
    if (!r.tag("RIFF")) {
        check.why = file.empty() ? "empty file" : "not a WAV sound";
        return check;
    }
    // The RIFF size is skipped unread; the chunk walk below relies only on the bytes actually
    // present.
    r.skip(4);
    if (!r.tag("WAVE")) {
        check.why = "not a WAV sound";
        return check;
    }
    std::uint32_t channels = 0, rate = 0, bits = 0;
    bool haveFormat = false;
    std::uint64_t dataBytes = 0;
    bool haveData = false;
    // Chunks are walked only up to the data chunk, so a format chunk placed after the samples is
    // never seen and the file is refused below.
    while (r.left() >= 8 && !haveData) {
        const Bytes id = file.subspan(r.at(), 4);
        r.skip(4);
        const std::uint32_t size = r.littleEndian(4);
        if (startsWith(id, "fmt ")) {
            // A short or overlong format chunk ends the walk before any data chunk, so the file is
            // refused as lacking its format or samples.
            if (size < 16 || size > r.left()) break;
            // A reader bounded to the chunk, so no field can be read from past it.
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
        // Chunks are padded to an even length. The 64-bit sum keeps a size of 0xFFFFFFFF from
        // wrapping, and a skip past the end empties the reader and ends the loop.
        r.skip(std::uint64_t{size} + (size & 1u));
    }
    if (!haveFormat || !haveData) {
        check.why = "WAV sound without its format or its samples";
        return check;
    }
    // Each of these is a divisor below.
    if (channels == 0 || rate == 0 || bits == 0) {
        check.why = "WAV sound with no channels, rate or sample size";
        return check;
    }
    // At most this many frames: every encoding spends at least 4 bits on a
    // sample, whatever its header claims.
    const std::uint64_t frames = dataBytes * 8 / (std::max<std::uint32_t>(bits, 4) * channels);
    const double seconds = static_cast<double>(frames) / rate;
    const double decoded = seconds * mixer.rate * mixer.channels * mixer.bytesPerSample;
    // Clamped below the int64 maximum of about 9.22e18, so the conversion stays in range for
    // absurd headers. The value is stored even when the sound is refused.
    check.decodedBytes = static_cast<std::int64_t>(std::min(decoded, 9.0e18));
    if (decoded > static_cast<double>(kMaxDecodedSoundBytes)) {
        check.why = "WAV sound would take more than " +
                    mebibytes(static_cast<std::size_t>(kMaxDecodedSoundBytes)) + " once decoded";
        return check;
    }
    check.ok = true;
    return check;
}

// --- music ---

namespace {

// A variable-length quantity of at most four bytes, as the file format
// allows; false for a longer one.
bool variableLength(Reader& r, std::uint32_t& value) {
    // Seven bits a byte, with the high bit set on every byte but the last: 0x81 0x00 gives 128. A
    // read past the end yields 0, which ends the loop, and the overrun check then fails it.
    value = 0;
    for (int i = 0; i < 4; ++i) {
        const std::uint32_t b = r.byte();
        value = (value << 7) | (b & 0x7F);
        if ((b & 0x80) == 0) return !r.overrun();
    }
    return false;
}

// The tick counts from the start of the track that holds the change; changes from every track go
// into one list.
struct TempoChange {
    std::uint64_t tick;
    std::uint32_t microsecondsPerBeat;
};

MusicCheck refuseMusic(std::string why) {
    MusicCheck check;
    check.why = std::move(why);
    return check;
}

}  // namespace

MusicCheck checkMidi(Bytes file) {
    Reader r(file);
    if (!r.tag("MThd")) return refuseMusic(file.empty() ? "empty file" : "not a standard MIDI file");
    const std::uint32_t headerSize = r.bigEndian(4);
    // The header must hold at least the six bytes read next and must fit in the file; any extra
    // header bytes are skipped.
    if (headerSize < 6 || headerSize > r.left()) return refuseMusic("broken MIDI header");
    const std::uint32_t format = r.bigEndian(2);
    const std::uint32_t tracks = r.bigEndian(2);
    const std::uint32_t division = r.bigEndian(2);
    r.skip(headerSize - 6);
    if (format > 1) return refuseMusic("MIDI format " + std::to_string(format) + " (only 0 and 1 play)");
    // Format 0 must hold exactly one track.
    if (tracks == 0 || (format == 0 && tracks != 1)) return refuseMusic("MIDI file with a wrong track count");
    // Ticks per beat, or (top bit set) frames per second and ticks per frame.
    const bool smpte = (division & 0x8000) != 0;
    // The high byte is a negative frame rate: 0xE7 as int8 is -25, giving 25 frames a second.
    // Without the top bit, the whole value is ticks per beat and must not be zero.
    const int framesPerSecond = -static_cast<std::int8_t>(division >> 8);
    const std::uint32_t ticksPerFrame = division & 0xFF;
    if (smpte ? framesPerSecond <= 0 || ticksPerFrame == 0 : division == 0) {
        return refuseMusic("MIDI file without a time division");
    }

    std::vector<TempoChange> tempos;
    std::uint64_t lastTick = 0;
    std::uint32_t found = 0;
    // Only MTrk chunks count toward tracks, but every chunk, whatever its kind, must still fit in
    // the file.
    while (found < tracks) {
        if (r.left() < 8) return refuseMusic("MIDI file ends before its last track");
        const bool isTrack = r.tag("MTrk");
        const std::uint32_t size = r.bigEndian(4);
        if (size > r.left()) return refuseMusic("a MIDI track runs past the end of the file");
        // Each track gets its own bounded reader, and the outer reader jumps past the chunk
        // whatever the track holds.
        Reader t(file.subspan(r.at(), size));
        r.skip(size);
        if (!isTrack) continue;   // chunks of other kinds are skipped
        ++found;
        // Ticks restart in each track; lastTick keeps the largest end, since the tracks play side
        // by side.
        std::uint64_t tick = 0;
        std::uint32_t running = 0;
        while (t.left() > 0) {
            std::uint32_t delta = 0;
            if (!variableLength(t, delta)) return refuseMusic("a MIDI delta time longer than four bytes");
            tick += delta;
            std::uint32_t status = t.byte();
            // A byte below 0x80 has already been consumed as the first data byte. A new channel
            // status instead skips its first data byte here.
            if (status < 0x80) {
                // Running status: that byte was the event's first data byte.
                if (running == 0) return refuseMusic("a MIDI event without a status");
                status = running;
            } else if (status < 0xF0) {
                running = status;
                t.skip(1);
            }
            if (status < 0xF0) {
                const std::uint32_t kind = status & 0xF0;
                // Program change (Cx) and channel pressure (Dx) carry one data byte; every other
                // channel message has a second. For 0x90 0x3C 0x40, one data byte is skipped above
                // and one here.
                if (kind != 0xC0 && kind != 0xD0) t.skip(1);
            } else if (status == 0xFF) {
                const std::uint32_t type = t.byte();
                std::uint32_t length = 0;
                if (!variableLength(t, length)) return refuseMusic("a MIDI length longer than four bytes");
                // A tempo event holds three bytes of microseconds per beat; any other meta event
                // is skipped by its length.
                if (type == 0x51 && length == 3) {
                    const std::uint32_t tempo = t.bigEndian(3);
                    if (tempo == 0) return refuseMusic("a MIDI tempo of zero");
                    tempos.push_back({tick, tempo});
                } else {
                    t.skip(length);
                }
                // Meta and system-exclusive events cancel running status, so a data byte right
                // after them is refused.
                running = 0;
                // End of track stops the walk even if bytes follow in the chunk.
                if (type == 0x2F) break;   // end of track
            } else if (status == 0xF0 || status == 0xF7) {
                std::uint32_t length = 0;
                if (!variableLength(t, length)) return refuseMusic("a MIDI length longer than four bytes");
                t.skip(length);
                running = 0;
            } else {
                return refuseMusic("an unknown MIDI event");
            }
            // Any skip or read past the track's end marks its reader, and this is checked after
            // each event.
            if (t.overrun()) return refuseMusic("a MIDI track ends inside an event");
        }
        lastTick = std::max(lastTick, tick);
    }

    MusicCheck check;
    if (smpte) {
        // SMPTE timing ignores tempo: at 25 frames a second and 40 ticks a frame, 1000 ticks last
        // one second.
        check.seconds = static_cast<double>(lastTick) / (framesPerSecond * static_cast<double>(ticksPerFrame));
    } else {
        // The sort is stable, so changes on the same tick keep their file order and the last one
        // read is the one that applies.
        std::stable_sort(tempos.begin(), tempos.end(),
                         [](const TempoChange& a, const TempoChange& b) { return a.tick < b.tick; });
        std::uint64_t at = 0;
        std::uint32_t tempo = 500000;   // 120 beats a minute until told otherwise
        for (const TempoChange& change : tempos) {
            // Changes at or after the last event add no playing time.
            if (change.tick >= lastTick) break;
            // Each stretch lasts ticks × microseconds per beat / ticks per beat / 10^6: 960 ticks
            // at 500,000 with a division of 480 is 1 s.
            check.seconds += static_cast<double>(change.tick - at) * tempo / division / 1e6;
            at = change.tick;
            tempo = change.microsecondsPerBeat;
        }
        check.seconds += static_cast<double>(lastTick - at) * tempo / division / 1e6;
    }
    // The message rounds the minutes down.
    if (check.seconds > kMaxMusicSeconds) {
        return refuseMusic("MIDI tune plays for " + std::to_string(static_cast<long long>(check.seconds / 60)) +
                           " minutes");
    }
    check.ok = true;
    return check;
}

}  // namespace kit
