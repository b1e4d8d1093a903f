// The music check reads a tune as the synthesizer will: where the two
// readings could part, where the synthesizer's sums would overflow, and
// past the tracks and events a game tune needs, the tune is refused.
#include "asset_checks.h"
#include "check_bytes.h"
#include "midi_file.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace check_bytes;
using namespace test_bytes;

// A tune whose load is all track merging: the first track holds
// `firstEvents` program changes at tick 0, and each of `laterTracks` more
// tracks one at tick 1, which the synthesizer finds by walking past them all.
Bytes mergeHeavy(std::uint32_t firstEvents, std::uint32_t laterTracks) {
    // The first track opens with a program change on channel 0 at delta 0; the bytes after it come
    // in pairs of delta 0 and data byte 0, each one more program change under running status. With
    // `firstEvents` of 0 or 1 the loop adds nothing and there is still one event.
    Bytes first = {0x00, 0xC0, 0x00};
    for (std::uint32_t i = 1; i < firstEvents; ++i) put(first, {0x00, 0x00});
    // The declared count matches the chunks appended below, so only the caps can refuse these
    // tunes.
    Bytes b = midiHeader(1, 1 + laterTracks);
    put(b, midiChunk("MTrk", ended(first)));
    // Built once and copied for every later track: delta 1, a program change on channel 1, then
    // the end of track, seven body bytes in all. With 300,000 and 29,903, the track bodies come to
    // 600,005 bytes and 29,903 × 7.
    const Bytes later = midiChunk("MTrk", ended({0x01, 0xC1, 0x00}));
    for (std::uint32_t i = 0; i < laterTracks; ++i) put(b, later);
    return b;
}

// Events `longDeltas` times the longest delta apart, at the fastest tempo
// and finest division, so that only the tick count can be too large.
Bytes manyTicks(int longDeltas) {
    // One microsecond a beat, the shortest tempo there is, so no tick can be too long and the
    // refusal rests on the tick count alone.
    Bytes t = tempo(1);
    put(t, {0x00, 0x90, 60, 100});
    for (int i = 0; i < longDeltas; ++i) {
        // 0x0FFFFFFF, the largest four-byte variable-length quantity, is 268,435,455 ticks. Eight
        // of them make 2,147,483,640, which is within 2^31 − 1 = 2,147,483,647; nine make
        // 2,415,919,095, which is past it.
        put(t, variableLength(0x0FFFFFFF));
        // No status byte: each note off runs under the 0x90 from before the loop, as note 60 at
        // velocity 0.
        put(t, {60, 0});
    }
    // A division of 0x7FFF is 32,767 ticks a beat, the finest a header can give.
    return midi(0, 1, {ended(t)}, 0x7FFF);
}

// A short track: one note of 99 ticks.
const Bytes kNote = noteTrack(99);

TEST(MusicCheck, RefusesEventsTheSynthesizerWouldReadOtherwise) {
    // The one passing tempo case writes its length as 0x80 0x03, a three padded with a zero group.
    // So the length is read as a variable-length quantity, yet only a value of exactly 3 passes.
    expectVerdicts(kit::checkMidi, {
        {"a tempo that says it has 10 bytes: the synthesizer reads 3, then a sysex that seeks back for ever",
         hex("4d546864 00000006 0000 0001 01e0 4d54726b 00000012 00ff510a07a12000 f08fffffff79 00ff2f00"), false,
         "tempo event of 10 bytes"},
        {"a tempo of two bytes", midi(0, 1, {ended({0x00, 0xFF, 0x51, 0x02, 0x07, 0xA1})}), false,
         "tempo event of 2 bytes"},
        {"a tempo of four bytes", midi(0, 1, {ended({0x00, 0xFF, 0x51, 0x04, 0x07, 0xA1, 0x20, 0x00})}), false,
         "tempo event of 4 bytes"},
        {"a tempo length written in two bytes",
         midi(0, 1, {noteTrack(10, {0x00, 0xFF, 0x51, 0x80, 0x03, 0x07, 0xA1, 0x20})}), true, ""},
        {"an end of track with a data byte", midi(0, 1, {{0x00, 0x90, 60, 100, 0x00, 0xFF, 0x2F, 0x01, 0x00}}),
         false, "end of track with data"},
        {"a sysex length of five bytes, -7 to the synthesizer",
         midi(0, 1, {ended({0x00, 0xF0, 0x8F, 0xFF, 0xFF, 0xFF, 0x79})}), false, "longer than four bytes"},
        {"a text length of five bytes", midi(0, 1, {ended({0x00, 0xFF, 0x01, 0x8F, 0xFF, 0xFF, 0xFF, 0x79})}),
         false, "longer than four bytes"},
        {"a sysex running into the next track", midi(1, 2, {ended({0x00, 0xF0, 0x20, 0x01}), kNote}), false,
         "inside an event"},
        {"a text running into the next track", midi(1, 2, {ended({0x00, 0xFF, 0x01, 0x20}), kNote}), false,
         "inside an event"},
        {"sysex, its continuation, text and an unknown meta event, each skipped by its length",
         midi(0, 1,
              {noteTrack(10, {0x00, 0xF0, 0x03, 0x43, 0x90, 0xF7, 0x00, 0xF7, 0x02, 0xFF, 0x2F, 0x00, 0xFF, 0x01,
                              0x03, 0xFF, 0x2F, 0x00, 0x00, 0xFF, 0x7F, 0x01, 0xF0})}),
         true, ""},
        {"running status after a meta event",
         midi(0, 1, {ended({0x00, 0x90, 60, 100, 0x00, 0xFF, 0x01, 0x01, 'x', 0x10, 60, 0})}), false,
         "without a status"},
        {"running status after a sysex",
         midi(0, 1, {ended({0x00, 0x90, 60, 100, 0x00, 0xF0, 0x01, 0xF7, 0x10, 60, 0})}), false,
         "without a status"},
        {"running status carried into the next track", midi(1, 2, {kNote, ended({0x00, 60, 100})}), false,
         "without a status"},
        {"running status among channel events, of one and two data bytes",
         midi(0, 1, {ended({0x00, 0xC0, 5, 0x00, 6, 0x00, 0xD0, 9, 0x00, 8, 0x00, 0x90, 60, 100, 0x10, 60, 0})}), true,
         ""},
        {"a data byte above 127", midi(0, 1, {ended({0x00, 0x90, 60, 0xE4})}), false, "data byte above 127"},
        {"a data byte above 127 under running status", midi(0, 1, {ended({0x00, 0x90, 60, 100, 0x00, 60, 0x80})}),
         false, "data byte above 127"},
        {"a system common message", midi(0, 1, {ended({0x00, 0xF2, 0x00, 0x00})}), false, "unknown"},
        {"a real-time message", midi(0, 1, {ended({0x00, 0xF8})}), false, "unknown"},
    });
}

TEST(MusicCheck, EachTrackEndsWithABareEndOfTrackAtExactlyItsEnd) {
    // The extra zero byte lies inside the track chunk, after its end-of-track event.
    Bytes junkAfterEnd = kNote;
    junkAfterEnd.push_back(0x00);
    // A chunk of an unknown kind comes before the only track and is refused rather than skipped.
    // Only the header gets its extra bytes skipped.
    Bytes otherChunkFirst = midiHeader(0, 1);
    put(otherChunkFirst, midiChunk("XFIH", {1, 2, 3}));
    put(otherChunkFirst, midiChunk("MTrk", kNote));
    // A header length of 8 leaves two extra bytes (0xabcd) after format 0, one track and division
    // 0x60, which is 96.
    Bytes longerHeader = hex("4d546864 00000008 0000 0001 0060 abcd");
    put(longerHeader, midiChunk("MTrk", kNote));
    expectVerdicts(kit::checkMidi, {
        {"a track without its end: the synthesizer reads on past it",
         hex("4d546864 00000006 0000 0001 01e0 4d54726b 00000003 00c000 00c00000 00000009 c000 00f08fffffff79"), false,
         "without an end"},
        {"a first track without its end, then a good one", midi(1, 2, {{0x00, 0x90, 60, 100}, kNote}), false,
         "without an end"},
        {"an empty track", midi(0, 1, {{}}), false, "without an end"},
        {"a byte after the end of track", midi(0, 1, {junkAfterEnd}), false, "after a MIDI track's end"},
        {"a track cut inside a delta time", midi(0, 1, {{0x00, 0x90, 60, 100, 0x81}}), false, "inside an event"},
        {"a chunk of another kind where a track belongs", otherChunkFirst, false, "not a track"},
        {"a longer header, its extra bytes skipped", longerHeader, true, ""},
        {"two tracks in format 0", midi(0, 2, {kNote, kNote}), false, "wrong track count"},
        {"no tracks", midi(1, 0, {}), false, "wrong track count"},
    });
}

TEST(MusicCheck, CapsTracksEventsAndTicks) {
    // The first track's events, the ends of track and the other 63 tracks'
    // events and ends make 100,000.
    const std::uint32_t atCap = kit::kMaxMusicEvents - 1 - 2 * (kit::kMaxMusicTracks - 1);
    // For 0xFFFF tracks the refusal names the track cap, though only one track follows the header.
    expectVerdicts(kit::checkMidi, {
        {"300,000 events, then 29,903 tracks of one: seconds of merging",
         mergeHeavy(300000, 29903), false, "more than 64 MIDI tracks"},
        {"64 tracks and 100,000 events", mergeHeavy(atCap, kit::kMaxMusicTracks - 1), true, ""},
        {"one event more", mergeHeavy(atCap + 1, kit::kMaxMusicTracks - 1), false, "more than 100000 MIDI events"},
        {"one track more", mergeHeavy(10, kit::kMaxMusicTracks), false, "more than 64 MIDI tracks"},
        {"as many tracks as a header can say", midi(1, 0xFFFF, {kNote}), false, "more than 64 MIDI tracks"},
        {"eight of the longest deltas: ticks that fit 32 bits", manyTicks(8), true, ""},
        {"nine: ticks that do not", manyTicks(9), false, "more than 2147483647 ticks"},
    });
    // The heaviest case still fits the file-size cap, so it is the track cap, not the file's size,
    // that stops it.
    EXPECT_LE(mergeHeavy(300000, 29903).size(), kit::kMaxMusicFileBytes);
}

TEST(MusicCheck, TicksStayShortEnoughForTheSynthesizersSums) {
    // A tick lasts the tempo divided by the division. The default tempo is 500,000 µs, since 60
    // beats play in 30 s below. Over 5 ticks that gives 100,000 µs, exactly the limit, and over 4
    // it gives 125,000. Likewise 9,600,000 / 96 is 100,000, and one microsecond more is past it.
    expectVerdicts(kit::checkMidi, {
        {"a tempo of zero", midi(0, 1, {noteTrack(10, tempo(0))}), false, "tempo of zero"},
        {"five ticks a beat: a tenth of a second a tick", midi(0, 1, {kNote}, 5), true, ""},
        {"four ticks a beat", midi(0, 1, {kNote}, 4), false, "tick longer than a tenth of a second"},
        {"9.6 s a beat at 96 ticks a beat", midi(0, 1, {noteTrack(10, tempo(9600000))}), true, ""},
        {"a microsecond more", midi(0, 1, {noteTrack(10, tempo(9600001))}), false, "tick longer"},
        {"the slowest tempo there is", midi(0, 1, {noteTrack(10, tempo(0xFFFFFF))}), false, "tick longer"},
    });
}

TEST(MusicCheck, PlayingTimeFollowsTempoChangesInTheSynthesizersOrder) {
    // 96 × 60 = 5,760 ticks at the default division of 96.
    const Bytes minuteOfBeats = noteTrack(96 * 60);   // 60 beats
    Bytes halfwayFaster = tempo(1000000);
    // 2,880 ticks is 30 beats, so the second tempo starts halfway through the note.
    put(halfwayFaster, variableLength(96 * 30));
    // Bytes 0x03D090 are 250,000, written without the leading delta that tempo() would add, since
    // the delta comes just before.
    put(halfwayFaster, {0xFF, 0x51, 0x03, 0x03, 0xD0, 0x90});   // 250,000 µs a beat
    Bytes twoAtOnce = tempo(1000000);
    // Both changes fall at tick 0, and the later one holds: 60 × 0.25 s = 15 s.
    put(twoAtOnce, tempo(250000));
    struct Timing {
        const char* name;
        Bytes file;
        double seconds;
    };
    const Timing timings[] = {
        {"the default tempo", midi(0, 1, {minuteOfBeats}), 30.0},
        {"a second a beat, then a quarter from beat 30", midi(1, 2, {ended(halfwayFaster), minuteOfBeats}), 37.5},
        {"two changes at one tick: the last holds", midi(1, 2, {ended(twoAtOnce), minuteOfBeats}), 15.0},
        // At one tick a later track's events go before an earlier track's.
        {"changes at one tick in two tracks: the first track's holds",
         midi(1, 3, {ended(tempo(250000)), ended(tempo(1000000)), minuteOfBeats}), 15.0},
    };
    for (const Timing& t : timings) {
        SCOPED_TRACE(t.name);
        const kit::MusicCheck check = kit::checkMidi(t.file);
        EXPECT_TRUE(check.ok) << check.why;
        // A second at a beat gives 30 s, plus 30 beats at a quarter second gives 7.5 s, for the
        // expected 37.5.
        EXPECT_NEAR(check.seconds, t.seconds, 1e-6);
    }
}

TEST(MusicCheck, TheGamesOwnTunesPass) {
    for (const char* name : {"FIELD2_D.MID", "KQ-ji01.mid"}) {
        SCOPED_TRACE(name);
        std::vector<std::uint8_t> bytes;
        std::string why;
        // The tunes are read under the same size cap the check applies, so a tune too large fails
        // here with the reader's reason.
        ASSERT_TRUE(kit::readAssetFile((std::string(ASSETS_DIR) + "/" + name).c_str(), kit::kMaxMusicFileBytes,
                                       bytes, why))
            << why;
        const kit::MusicCheck check = kit::checkMidi(bytes);
        EXPECT_TRUE(check.ok) << check.why;
        EXPECT_GT(check.seconds, 1.0);
    }
}

}  // namespace
