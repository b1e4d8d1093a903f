// WAV files made byte by byte: good sounds for a test to play, and any
// shape of chunks and format for the sound check to judge.
#pragma once

#include <algorithm>
#include <optional>

#include "byte_parts.h"

namespace test_bytes {

// A chunk with its pad byte.
inline Bytes waveChunk(const std::string& id, const Bytes& body, std::optional<std::uint32_t> declared = {}) {
    Bytes b;
    put(b, id);
    putLE(b, declared.value_or(static_cast<std::uint32_t>(body.size())), 4);
    put(b, body);
    if (body.size() % 2 != 0) b.push_back(0);
    return b;
}

struct WaveFormat {
    std::uint32_t tag = 1;   // PCM
    std::uint32_t channels = 1;
    std::uint32_t rate = 22050;
    std::uint32_t bits = 8;
    std::optional<std::uint32_t> blockAlign = {};   // unset: a frame of plain samples
    std::optional<Bytes> extension = {};            // after its size field, when set
};

inline Bytes formatChunk(const WaveFormat& f) {
    const std::uint32_t block = f.blockAlign.value_or(f.channels * f.bits / 8);
    Bytes body;
    putLE(body, f.tag, 2);
    putLE(body, f.channels, 2);
    putLE(body, f.rate, 4);
    putLE(body, std::uint64_t{f.rate} * block, 4);
    putLE(body, block, 2);
    putLE(body, f.bits, 2);
    if (f.extension) {
        putLE(body, f.extension->size(), 2);
        put(body, *f.extension);
    }
    return waveChunk("fmt ", body);
}

// A RIFF WAVE file of these chunks; a RIFF size of 0 leaves the file's end
// to say where it ends.
inline Bytes riffWave(std::initializer_list<Bytes> chunks, std::uint32_t riffSize = 0) {
    Bytes b;
    put(b, "RIFF");
    putLE(b, riffSize, 4);
    put(b, "WAVE");
    for (const Bytes& chunk : chunks) put(b, chunk);
    return b;
}

// The same, with a RIFF size that says how long the file is.
inline Bytes sizedRiffWave(std::initializer_list<Bytes> chunks) {
    Bytes b = riffWave(chunks);
    const std::string size = littleEndianBytes(static_cast<std::uint32_t>(b.size() - 8), 4);
    std::copy(size.begin(), size.end(), b.begin() + 4);
    return b;
}

inline Bytes dataChunk(std::size_t bytes, std::optional<std::uint32_t> declared = {}) {
    return waveChunk("data", Bytes(bytes), declared);
}

// A plain sound: a chunk the check passes over, the format, the samples.
struct Wave {
    std::uint32_t channels = 1, rate = 22050, bits = 8;
    std::uint32_t dataBytes = 1000;
    std::optional<std::uint32_t> declaredData = {};   // unset: as many as there are
    bool withFormat = true;
    const char* form = "WAVE";
};

inline Bytes wave(const Wave& w) {
    Bytes b = riffWave({waveChunk("LIST", {'a', 'b', 'c'}),
                        w.withFormat ? formatChunk({.channels = w.channels, .rate = w.rate, .bits = w.bits}) : Bytes{},
                        dataChunk(w.dataBytes, w.declaredData)});
    std::copy(w.form, w.form + 4, b.begin() + 8);
    return b;
}

}  // namespace test_bytes
