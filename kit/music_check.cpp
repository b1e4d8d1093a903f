// Music: well-formed standard MIDI files, formats 0 and 1, of a sensible
// playing time.
#include "byte_reader.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace kit {


namespace {

// A variable-length quantity of at most four bytes, as the file format
// allows; false for a longer one.
bool variableLength(Reader& r, std::uint32_t& value) {
    // Each byte gives seven bits, and a set top bit means another byte follows. For example, 0x81
    // 0x00 gives 1 and then (1 << 7) | 0 = 128. A read past the end fails through overrun().
    value = 0;
    for (int i = 0; i < 4; ++i) {
        const std::uint32_t b = r.byte();
        value = (value << 7) | (b & 0x7F);
        if ((b & 0x80) == 0) return !r.overrun();
    }
    // All four bytes had the top bit set, so the quantity would need a fifth.
    return false;
}

// A set-tempo event from any track, stored with its absolute tick so that all tracks' changes can
// be merged.
struct TempoChange {
    std::uint64_t tick;
    std::uint32_t microsecondsPerBeat;
};

// The result carries only the reason; ok is not set here.
MusicCheck refuseMusic(std::string why) {
    MusicCheck check;
    check.why = std::move(why);
    return check;
}

}  // namespace

// Walks the header, then each track's events, adding up delta times into ticks and collecting
// tempo changes. The longest track's last tick is then turned into seconds.
MusicCheck checkMidi(Bytes file) {
    Reader r(file);
    if (!r.tag("MThd")) return refuseMusic(file.empty() ? "empty file" : "not a standard MIDI file");
    const std::uint32_t headerSize = r.bigEndian(4);
    // Checked against what is left, so the skip past the extra header bytes stays inside the file.
    if (headerSize < 6 || headerSize > r.left()) return refuseMusic("broken MIDI header");
    const std::uint32_t format = r.bigEndian(2);
    const std::uint32_t tracks = r.bigEndian(2);
    const std::uint32_t division = r.bigEndian(2);
    r.skip(headerSize - 6);
    if (format > 1) return refuseMusic("MIDI format " + std::to_string(format) + " (only 0 and 1 play)");
    if (tracks == 0 || (format == 0 && tracks != 1)) return refuseMusic("MIDI file with a wrong track count");
    // Ticks per beat, or (top bit set) frames per second and ticks per frame.
    const bool smpte = (division & 0x8000) != 0;
    // With SMPTE timing, the high byte is the frame rate as a negative number. For example, 0xE728
    // has high byte 0xE7, which as int8 is -25, so 25 frames a second, and 0x28 = 40 ticks a
    // frame.
    const int framesPerSecond = -static_cast<std::int8_t>(division >> 8);
    const std::uint32_t ticksPerFrame = division & 0xFF;
    if (smpte ? framesPerSecond <= 0 || ticksPerFrame == 0 : division == 0) {
        return refuseMusic("MIDI file without a time division");
    }

    std::vector<TempoChange> tempos;
    std::uint64_t lastTick = 0;
    std::uint32_t found = 0;
    // Counts only MTrk chunks toward the header's track count; other chunks are passed over
    // uncounted.
    while (found < tracks) {
        // A chunk header takes eight bytes: four of tag and four of size.
        if (r.left() < 8) return refuseMusic("MIDI file ends before its last track");
        const bool isTrack = r.tag("MTrk");
        const std::uint32_t size = r.bigEndian(4);
        if (size > r.left()) return refuseMusic("a MIDI track runs past the end of the file");
        // Events are read from this chunk alone, so a track that runs short shows as an overrun of
        // t and not as bytes of the next chunk.
        Reader t(file.subspan(r.at(), size));
        r.skip(size);
        if (!isTrack) continue;   // chunks of other kinds are skipped
        ++found;
        std::uint64_t tick = 0;
        std::uint32_t running = 0;
        while (t.left() > 0) {
            std::uint32_t delta = 0;
            if (!variableLength(t, delta)) return refuseMusic("a MIDI delta time longer than four bytes");
            tick += delta;
            std::uint32_t status = t.byte();
            if (status < 0x80) {
                // Running status: that byte was the event's first data byte.
                if (running == 0) return refuseMusic("a MIDI event without a status");
                // No byte is skipped here, because the byte just read was already the first data
                // byte.
                status = running;
            } else if (status < 0xF0) {
                running = status;
                t.skip(1);
            }
            // Channel messages have two data bytes except program change (0xC0) and channel
            // pressure (0xD0), which have one.
            if (status < 0xF0) {
                const std::uint32_t kind = status & 0xF0;
                if (kind != 0xC0 && kind != 0xD0) t.skip(1);
            } else if (status == 0xFF) {
                const std::uint32_t type = t.byte();
                std::uint32_t length = 0;
                if (!variableLength(t, length)) return refuseMusic("a MIDI length longer than four bytes");
                // A set-tempo meta event holds 24 bits of microseconds per beat. Any other meta
                // event is skipped by its length.
                if (type == 0x51 && length == 3) {
                    const std::uint32_t tempo = t.bigEndian(3);
                    if (tempo == 0) return refuseMusic("a MIDI tempo of zero");
                    tempos.push_back({tick, tempo});
                } else {
                    t.skip(length);
                }
                // Meta and system-exclusive events cancel running status, so a data byte right
                // after one is refused.
                running = 0;
                // Any bytes after end-of-track are ignored.
                if (type == 0x2F) break;   // end of track
            } else if (status == 0xF0 || status == 0xF7) {
                std::uint32_t length = 0;
                if (!variableLength(t, length)) return refuseMusic("a MIDI length longer than four bytes");
                t.skip(length);
                running = 0;
            } else {
                return refuseMusic("an unknown MIDI event");
            }
            // Checked once per event, after all of that event's reads.
            if (t.overrun()) return refuseMusic("a MIDI track ends inside an event");
        }
        lastTick = std::max(lastTick, tick);
    }

    MusicCheck check;
    if (smpte) {
        // For example, 25 frames × 40 ticks is 1000 ticks a second.
        check.seconds = static_cast<double>(lastTick) / (framesPerSecond * static_cast<double>(ticksPerFrame));
    } else {
        // Stable, so among changes at one tick the file order is kept and the last one sets the
        // tempo.
        std::stable_sort(tempos.begin(), tempos.end(),
                         [](const TempoChange& a, const TempoChange& b) { return a.tick < b.tick; });
        std::uint64_t at = 0;
        std::uint32_t tempo = 500000;   // 120 beats a minute until told otherwise
        // Adds each stretch at the tempo before it. For example, with division 480, a change to
        // 250000 at tick 960 and lastTick 1920: 960 × 500000 / 480 / 1e6 = 1.0 s, then 960 ×
        // 250000 / 480 / 1e6 = 0.5 s, for 1.5 s.
        for (const TempoChange& change : tempos) {
            // Changes at or after the last tick time nothing.
            if (change.tick >= lastTick) break;
            check.seconds += static_cast<double>(change.tick - at) * tempo / division / 1e6;
            at = change.tick;
            tempo = change.microsecondsPerBeat;
        }
        check.seconds += static_cast<double>(lastTick - at) * tempo / division / 1e6;
    }
    if (check.seconds > kMaxMusicSeconds) {
        // Minutes are truncated toward zero.
        return refuseMusic("MIDI tune plays for " + std::to_string(static_cast<long long>(check.seconds / 60)) +
                           " minutes");
    }
    check.ok = true;
    return check;
}

}  // namespace kit
