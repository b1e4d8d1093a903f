// Standard MIDI files put together byte by byte: tunes for a test to play,
// and any shape of chunks and events for the music check to judge.
#pragma once

#include <string>
#include <vector>

#include "byte_parts.h"

namespace test_bytes {

// Bytes written as hexadecimal digits, spaces ignored.
inline Bytes hex(const std::string& digits) {
    std::string packed;
    for (const char c : digits) {
        if (c != ' ') packed += c;
    }
    Bytes bytes;
    for (std::size_t i = 0; i + 1 < packed.size(); i += 2) {
        bytes.push_back(static_cast<std::uint8_t>(std::stoul(packed.substr(i, 2), nullptr, 16)));
    }
    return bytes;
}

// A variable-length quantity, padded with leading zero groups to at least
// `minimumBytes`.
inline Bytes variableLength(std::uint64_t value, int minimumBytes = 1) {
    Bytes groups;
    do {
        groups.insert(groups.begin(), static_cast<std::uint8_t>(value & 0x7F));
        value >>= 7;
    } while (value != 0 || static_cast<int>(groups.size()) < minimumBytes);
    for (std::size_t i = 0; i + 1 < groups.size(); ++i) groups[i] |= 0x80;
    return groups;
}

inline Bytes midiChunk(const std::string& tag, const Bytes& body) {
    Bytes b(tag.begin(), tag.end());
    putBE(b, body.size(), 4);
    put(b, body);
    return b;
}

inline Bytes midiHeader(std::uint32_t format, std::uint32_t declaredTracks, std::uint32_t division = 96) {
    Bytes body;
    putBE(body, format, 2);
    putBE(body, declaredTracks, 2);
    putBE(body, division, 2);
    return midiChunk("MThd", body);
}

// A file of the given track bodies.
inline Bytes midi(std::uint32_t format, std::uint32_t declaredTracks, const std::vector<Bytes>& tracks,
                  std::uint32_t division = 96) {
    Bytes b = midiHeader(format, declaredTracks, division);
    for (const Bytes& t : tracks) put(b, midiChunk("MTrk", t));
    return b;
}

// `events` then the end of the track.
inline Bytes ended(Bytes events) {
    put(events, {0x00, 0xFF, 0x2F, 0x00});
    return events;
}

// A tempo meta event at a delta of 0.
inline Bytes tempo(std::uint32_t microsecondsPerBeat) {
    Bytes b = {0x00, 0xFF, 0x51, 0x03};
    putBE(b, microsecondsPerBeat, 3);
    return b;
}

// One note held for `ticks`, with running status for its end, then the
// end of the track.
inline Bytes noteTrack(std::uint64_t ticks, const Bytes& before = {}) {
    Bytes t = before;
    put(t, {0x00, 0x90, 60, 100});
    put(t, variableLength(ticks));
    put(t, {60, 0});
    return ended(t);
}

}  // namespace test_bytes
