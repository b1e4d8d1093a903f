// Music: standard MIDI files, formats 0 and 1, read the way SDL_mixer's
// built-in synthesizer reads them, of a sensible size and playing time.
//
// The synthesizer trusts a file more than this check does.  It reads a
// track's events on past the track's end until it meets an end of track,
// takes three bytes of a tempo event whatever its length says, keeps
// running status across meta and system exclusive events and from one
// track into the next, counts ticks in 32 bits and turns a tick into
// samples in 32 bits.  So a file passes only where its reading and ours
// cannot part: every event inside its track, each track closed by a bare
// end of track at exactly its end, tempo events of three bytes, running
// status only after a channel event of the same track, and times that fit.
#include "byte_reader.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <utility>
#include <vector>

namespace kit {

namespace {

constexpr std::uint32_t kDefaultTempo = 500000;   // microseconds a beat: 120 beats a minute
// The synthesizer holds a track's tick count in 32 signed bits.
constexpr std::uint64_t kMaxTicks = std::numeric_limits<std::int32_t>::max();
// Samples a tick, in 16.16 fixed point, must fit 32 signed bits: at 192 kHz
// that is a tick of 0.17 s.  Real tunes stay far below a tenth.
constexpr std::uint64_t kMaxTickMicroseconds = 100000;

struct TempoChange {
    std::uint64_t tick;
    std::uint32_t track;
    std::uint32_t microsecondsPerBeat;
};

// What the header says and the tracks read so far add up to.
struct Tune {
    std::uint32_t tracks = 0;
    std::uint32_t ticksPerBeat = 0;
    std::uint32_t events = 0;
    std::uint64_t lastTick = 0;
    std::vector<TempoChange> tempos;
};

// Where the reading of one track stands.
struct TrackReading {
    std::uint32_t index = 0;
    std::uint64_t tick = 0;
    std::uint32_t running = 0;   // the status a data byte continues; 0 for none
    bool ended = false;
};

using Why = std::string;   // why a file is refused; empty while it passes

// A variable-length quantity of at most four bytes, as the file format
// allows; false for a longer one (the synthesizer reads those on and wraps
// them round to any value, even a negative length).  Running out of bytes
// is left to the caller's overrun check.
bool variableLength(Reader& r, std::uint32_t& value) {
    value = 0;
    for (int i = 0; i < 4; ++i) {
        const std::uint32_t b = r.byte();
        value = (value << 7) | (b & 0x7F);
        if ((b & 0x80) == 0) return true;
    }
    return false;
}

// A tempo, in microseconds a beat, that the synthesizer can turn into samples.
Why checkTempo(std::uint32_t microsecondsPerBeat, std::uint32_t ticksPerBeat) {
    if (microsecondsPerBeat == 0) return "a MIDI tempo of zero";
    if (microsecondsPerBeat > kMaxTickMicroseconds * ticksPerBeat) return "a MIDI tick longer than a tenth of a second";
    return "";
}

// The header chunk.  The synthesizer takes frames per second and ticks
// a frame for ticks per beat, so only ticks per beat are read alike.
Why readHeader(Reader& r, Tune& tune) {
    if (!r.tag("MThd")) return "not a standard MIDI file";
    const std::uint32_t size = r.bigEndian(4);
    if (size < 6 || size > r.left()) return "broken MIDI header";
    const std::uint32_t format = r.bigEndian(2);
    tune.tracks = r.bigEndian(2);
    const std::uint32_t division = r.bigEndian(2);
    r.skip(size - 6);
    if (format > 1) return "MIDI format " + std::to_string(format) + " (only 0 and 1 play)";
    if (tune.tracks == 0 || (format == 0 && tune.tracks != 1)) return "MIDI file with a wrong track count";
    if (tune.tracks > kMaxMusicTracks) return "more than " + std::to_string(kMaxMusicTracks) + " MIDI tracks";
    if ((division & 0x8000) != 0) return "MIDI file timed in frames per second";
    if (division == 0) return "MIDI file without a time division";
    tune.ticksPerBeat = division;
    return checkTempo(kDefaultTempo, division);
}

// A meta event after its 0xFF.  The synthesizer stops at an end of track
// without reading its length's worth, reads a tempo as three bytes, and
// skips any other by its length.
Why readMeta(Reader& t, TrackReading& track, Tune& tune) {
    const std::uint32_t type = t.byte();
    std::uint32_t length = 0;
    if (!variableLength(t, length)) return "a MIDI length longer than four bytes";
    track.running = 0;
    if (type == 0x2F) {
        track.ended = true;
        return length == 0 ? "" : "a MIDI end of track with data";
    }
    if (type != 0x51) {
        t.skip(length);
        return "";
    }
    if (length != 3) return "a MIDI tempo event of " + std::to_string(length) + " bytes";
    const std::uint32_t tempo = t.bigEndian(3);
    tune.tempos.push_back({track.tick, track.index, tempo});
    return checkTempo(tempo, tune.ticksPerBeat);
}

// A system exclusive event after its 0xF0 or 0xF7, skipped by its length.
Why readSysex(Reader& t, TrackReading& track) {
    std::uint32_t length = 0;
    if (!variableLength(t, length)) return "a MIDI length longer than four bytes";
    t.skip(length);
    track.running = 0;
    return "";
}

// A channel event from its status byte, or from its first data byte under
// running status.  The synthesizer takes whatever byte follows as data;
// a byte above 127 there is a status to any other reader, so it is refused.
Why readChannelEvent(Reader& t, TrackReading& track, std::uint32_t first) {
    if (first >= 0xF0) return "an unknown MIDI event";
    const bool runningStatus = first < 0x80;
    if (runningStatus && track.running == 0) return "a MIDI event without a status";
    if (!runningStatus) track.running = first;
    const std::uint32_t kind = track.running & 0xF0;
    const int dataBytes = kind == 0xC0 || kind == 0xD0 ? 1 : 2;
    for (int i = runningStatus ? 1 : 0; i < dataBytes; ++i) {
        if (t.byte() > 0x7F) return "a MIDI data byte above 127";
    }
    return "";
}

// One event: its delta time, then its kind by its first byte.
Why readEvent(Reader& t, TrackReading& track, Tune& tune) {
    std::uint32_t delta = 0;
    if (!variableLength(t, delta)) return "a MIDI delta time longer than four bytes";
    track.tick += delta;
    if (track.tick > kMaxTicks) return "a MIDI track of more than " + std::to_string(kMaxTicks) + " ticks";
    const std::uint32_t first = t.byte();
    const Why why = first == 0xFF                   ? readMeta(t, track, tune)
                    : first == 0xF0 || first == 0xF7 ? readSysex(t, track)
                                                     : readChannelEvent(t, track, first);
    return t.overrun() ? "a MIDI track ends inside an event" : why;
}

// One track chunk.  The synthesizer refuses a chunk of any other kind
// where it expects a track, so this check does too.
Why readTrack(Reader& r, std::uint32_t index, Tune& tune) {
    if (r.left() < 8) return "MIDI file ends before its last track";
    if (!r.tag("MTrk")) return "a MIDI chunk that is not a track";
    const std::uint32_t size = r.bigEndian(4);
    if (size > r.left()) return "a MIDI track runs past the end of the file";
    Reader t(r.take(size));
    TrackReading track;
    track.index = index;
    while (!track.ended) {
        if (t.left() == 0) return "a MIDI track without an end";
        if (++tune.events > kMaxMusicEvents) return "more than " + std::to_string(kMaxMusicEvents) + " MIDI events";
        Why why = readEvent(t, track, tune);
        if (!why.empty()) return why;
    }
    if (t.left() != 0) return "bytes after a MIDI track's end";
    tune.lastTick = std::max(tune.lastTick, track.tick);
    return "";
}

// The playing time, with tempo changes as the synthesizer orders them: by
// tick, and at one tick the later track's first, so that the earliest
// track's last change is the one that holds.
double playingSeconds(Tune& tune) {
    std::stable_sort(tune.tempos.begin(), tune.tempos.end(), [](const TempoChange& a, const TempoChange& b) {
        return a.tick != b.tick ? a.tick < b.tick : a.track > b.track;
    });
    double microseconds = 0;
    std::uint64_t at = 0;
    std::uint32_t tempo = kDefaultTempo;
    for (const TempoChange& change : tune.tempos) {
        microseconds += static_cast<double>(change.tick - at) * tempo / tune.ticksPerBeat;
        at = change.tick;
        tempo = change.microsecondsPerBeat;
    }
    microseconds += static_cast<double>(tune.lastTick - at) * tempo / tune.ticksPerBeat;
    return microseconds / 1e6;
}

}  // namespace

MusicCheck checkMidi(Bytes file) {
    if (file.empty()) return refused<MusicCheck>("empty file");
    Reader r(file);
    Tune tune;
    Why why = readHeader(r, tune);
    for (std::uint32_t i = 0; why.empty() && i < tune.tracks; ++i) why = readTrack(r, i, tune);
    if (!why.empty()) return refused<MusicCheck>(why);
    MusicCheck check;
    check.seconds = playingSeconds(tune);
    if (check.seconds > kMaxMusicSeconds) {
        return refused<MusicCheck>("MIDI tune plays for " + std::to_string(static_cast<long long>(check.seconds / 60)) +
                           " minutes");
    }
    check.ok = true;
    return check;
}

}  // namespace kit
