// Standard MIDI files put together byte by byte, for the music check's tests.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace midi_bytes {

using Bytes = std::vector<std::uint8_t>;

inline void append(Bytes& to, const Bytes& more) { to.insert(to.end(), more.begin(), more.end()); }

inline void putBigEndian(Bytes& to, std::uint64_t value, int size) {
    for (int i = size - 1; i >= 0; --i) to.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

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

inline Bytes chunk(const std::string& tag, const Bytes& body) {
    Bytes b(tag.begin(), tag.end());
    putBigEndian(b, body.size(), 4);
    append(b, body);
    return b;
}

inline Bytes header(std::uint32_t format, std::uint32_t declaredTracks, std::uint32_t division = 96) {
    Bytes body;
    putBigEndian(body, format, 2);
    putBigEndian(body, declaredTracks, 2);
    putBigEndian(body, division, 2);
    return chunk("MThd", body);
}

// A file of the given track bodies.
inline Bytes midi(std::uint32_t format, std::uint32_t declaredTracks, const std::vector<Bytes>& tracks,
                  std::uint32_t division = 96) {
    Bytes b = header(format, declaredTracks, division);
    for (const Bytes& t : tracks) append(b, chunk("MTrk", t));
    return b;
}

// `events` then the end of the track.
inline Bytes ended(Bytes events) {
    append(events, {0x00, 0xFF, 0x2F, 0x00});
    return events;
}

// A tempo meta event at a delta of 0.
inline Bytes tempo(std::uint32_t microsecondsPerBeat) {
    Bytes b = {0x00, 0xFF, 0x51, 0x03};
    putBigEndian(b, microsecondsPerBeat, 3);
    return b;
}

// One note held for `ticks`, with running status for its end, then the
// end of the track.
inline Bytes noteTrack(std::uint64_t ticks, const Bytes& before = {}) {
    Bytes t = before;
    append(t, {0x00, 0x90, 60, 100});
    append(t, variableLength(ticks));
    append(t, {60, 0});
    return ended(t);
}

}  // namespace midi_bytes
