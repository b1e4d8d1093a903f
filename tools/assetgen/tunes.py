"""The tunes: the level's tune and the fanfare for the hero arriving home,
as standard MIDI files."""

from .encode import midi_file, vlq
from .readback import need, read_midi

TPQ = 480
EIGHTH = TPQ // 2
NOTE_BASE = {"C": 0, "D": 2, "E": 4, "F": 5, "G": 7, "A": 9, "B": 11}


def pitch(name):
    semis = NOTE_BASE[name[0]]
    rest = name[1:]
    while rest and rest[0] in "#b":
        semis += 1 if rest[0] == "#" else -1
        rest = rest[1:]
    return 12 * (int(rest) + 1) + semis


def phrase(text, start, unit=EIGHTH):
    """'E5:2 G5:1 r:1 ...' -> [(tick, length, pitch)], lengths in `unit`s."""
    notes = []
    t = start
    for token in text.split():
        if token == "|":
            continue
        name, length = token.split(":")
        ticks = int(float(length) * unit)
        if name != "r":
            notes.append((t, ticks, pitch(name)))
        t += ticks
    return notes, t


class Track:
    def __init__(self, name, channel=None, program=None, volume=100, pan=64,
                 reverb=40):
        self.events = []
        self.channel = channel
        self.events.append((0, 0, b"\xff\x03" + vlq(len(name)) + name.encode()))
        if channel is not None:
            if program is not None:
                self.events.append((0, 1, bytes((0xC0 | channel, program))))
            self.events.append((0, 2, bytes((0xB0 | channel, 7, volume))))
            self.events.append((0, 2, bytes((0xB0 | channel, 10, pan))))
            self.events.append((0, 2, bytes((0xB0 | channel, 91, reverb))))

    def note(self, tick, length, key, velocity, gate=0.9):
        off = tick + max(30, int(length * gate))
        self.events.append((tick, 4, bytes((0x90 | self.channel, key, velocity))))
        self.events.append((off, 3, bytes((0x80 | self.channel, key, 0))))

    def meta(self, tick, data):
        self.events.append((tick, 1, data))


def tempo_event(bpm):
    us = 60000000 // bpm
    return b"\xff\x51\x03" + us.to_bytes(3, "big")


FOUR_FOUR = b"\xff\x58\x04\x04\x02\x18\x08"   # 4/4, a click a beat, 8 32nds a beat


def conductor(name, bpm):
    """The first track: the tune's name, its tempo and its 4/4 time."""
    track = Track(name)
    track.meta(0, tempo_event(bpm))
    track.meta(0, FOUR_FOUR)
    return track


def song(tracks):
    return midi_file([t.events for t in tracks], TPQ)


CHORDS = {
    "C": ("C", ["C4", "E4", "G4"]), "Am": ("A", ["A3", "C4", "E4"]),
    "F": ("F", ["A3", "C4", "F4"]), "G": ("G", ["B3", "D4", "G4"]),
    "Dm": ("D", ["A3", "D4", "F4"]), "Em": ("E", ["B3", "E4", "G4"]),
    "G7": ("G", ["B3", "F4", "G4"]), "E7": ("E", ["G#3", "B3", "E4"]),
}
BASS_ROOT = {"C": "C3", "A": "A2", "F": "F2", "G": "G2", "D": "D3", "E": "E2"}

# The level tune: 4/4 at 144 beats a minute, 36 bars, a little over a minute.
# Each bar: chords (one or two per bar) and the melody in eighths.
INTRO = [
    (["C"], "r:8"),
    (["G7"], "r:5 G4:1 A4:1 B4:1"),
]
SECTION_A = [
    (["C"], "E5:2 G5:1 E5:1 C5:2 G4:2"),
    (["Am"], "A4:1 C5:1 E5:1 A5:1 G5:2 E5:2"),
    (["F"], "F5:3 E5:1 D5:2 C5:2"),
    (["G"], "D5:1 E5:1 D5:1 B4:1 G4:4"),
    (["C"], "E5:2 G5:1 E5:1 C6:2 G5:2"),
    (["Am"], "A5:2 G5:1 E5:1 C5:2 E5:2"),
    (["Dm", "G"], "F5:2 D5:2 G5:1 F5:1 D5:1 B4:1"),
    (["C"], "C5:4 r:1 G4:1 A4:1 B4:1"),
]
SECTION_A2 = SECTION_A[:4] + [
    (["Em"], "E5:1 F5:1 G5:2 B5:2 G5:2"),
    (["Am"], "A5:3 G5:1 A5:1 C6:1 A5:2"),
    (["Dm", "G"], "F5:1 A5:1 F5:1 D5:1 G5:1 F5:1 D5:1 B4:1"),
    (["C"], "C5:2 E5:1 G5:1 C6:2 r:2"),
]
SECTION_B = [
    (["F"], "A5:3 G5:1 F5:2 C5:2"),
    (["G"], "D5:3 E5:1 D5:2 B4:2"),
    (["Em"], "E5:2 G5:2 B5:3 A5:1"),
    (["Am"], "A5:4 E5:2 C5:2"),
    (["F"], "F5:2 A5:2 C6:2 A5:2"),
    (["G"], "G5:3 A5:1 B5:2 D6:2"),
    (["Dm"], "D6:2 C6:1 A5:1 F5:2 A5:2"),
    (["G7"], "G5:2 F5:1 D5:1 B4:2 A4:1 B4:1"),
]
SECTION_A3 = SECTION_A[:7] + [
    (["C"], "C5:2 G4:1 C5:1 E5:1 G5:1 C6:2"),
]
OUTRO = [
    (["F", "G"], "A5:2 G5:2 B5:2 D6:2"),
    (["C"], "C6:4 r:4"),
]
SONG = INTRO + SECTION_A + SECTION_A2 + SECTION_B + SECTION_A3 + OUTRO
SECTION_STARTS = {2, 10, 18, 26, 34}   # bars that open with a crash
FILL_BARS = {9, 17, 25, 33}            # bars that end with a tom fill
GLOCK_BARS = set(range(18, 34))        # the glockenspiel doubles the tune here


def make_level_tune():
    bar = TPQ * 4
    first = conductor("Quillobe level", 144)
    lead = Track("Flute", 0, 73, volume=104, pan=70, reverb=50)
    glock = Track("Glockenspiel", 1, 9, volume=62, pan=84, reverb=60)
    comp = Track("Guitar", 2, 24, volume=84, pan=44, reverb=40)
    bass = Track("Bass", 3, 33, volume=108, pan=64, reverb=20)
    drums = Track("Drums", 9, None, volume=92, pan=64, reverb=30)
    for index, (chords, tune) in enumerate(SONG):
        start = index * bar
        notes, end = phrase(tune, start)
        assert end == start + bar, "bar %d has the wrong length" % index
        for tick, length, key in notes:
            accent = 96 if (tick - start) % TPQ == 0 else 84
            lead.note(tick, length, key, accent)
            if index in GLOCK_BARS:
                glock.note(tick, length, key + 12, 70, gate=0.5)
        span = bar // len(chords)
        for part, name in enumerate(chords):
            root, triad = CHORDS[name]
            t0 = start + part * span
            # Off-beat strums on the 'and' of every beat.
            for off in range(EIGHTH, span, TPQ):
                for key in triad:
                    comp.note(t0 + off, EIGHTH, pitch(key), 64, gate=0.7)
            low = pitch(BASS_ROOT[root])
            if span == bar:
                pattern = [(0, 2, low), (2, 1, low + 7), (3, 1, low + 12),
                           (4, 2, low + 7), (6, 1, low), (7, 1, low + 7)]
            else:
                pattern = [(0, 2, low), (2, 1, low + 7), (3, 1, low + 12)]
            for at, length, key in pattern:
                bass.note(t0 + at * EIGHTH, length * EIGHTH, key,
                          100 if at == 0 else 82, gate=0.8)
        # Drums: kick on 1 and 3, snare on 2 and 4, closed hats on eighths.
        last = index == len(SONG) - 1
        if last:
            drums.note(start, TPQ, 36, 110)
            drums.note(start, TPQ * 2, 49, 100)
            continue
        for step in range(8):
            t = start + step * EIGHTH
            fill_zone = index in FILL_BARS and step >= 4
            if step in (0, 4, 5 if index % 2 else 99) and not fill_zone:
                drums.note(t, EIGHTH, 36, 100 if step == 0 else 86)
            if step in (2, 6) and not fill_zone:
                drums.note(t, EIGHTH, 38, 90)
            if not fill_zone:
                drums.note(t, EIGHTH, 42, 70 if step % 2 == 0 else 52)
            if fill_zone:
                tom = [50, 48, 47, 45][step - 4]
                drums.note(t, EIGHTH // 2, tom, 96)
                drums.note(t + EIGHTH // 2, EIGHTH // 2, tom, 80)
        if index in SECTION_STARTS:
            drums.note(start, TPQ * 2, 49, 96)
    return song([first, lead, glock, comp, bass, drums])


def make_fanfare():
    """A bright, short brass fanfare for the hero arriving home."""
    trip = TPQ // 3
    first = conductor("Home", 120)
    trumpet = Track("Trumpet", 0, 56, volume=110, pan=70, reverb=50)
    brass = Track("Brass", 1, 61, volume=92, pan=52, reverb=50)
    low = Track("Tuba", 2, 58, volume=96, pan=64, reverb=40)
    timp = Track("Timpani", 3, 47, volume=100, pan=64, reverb=50)
    drums = Track("Cymbals", 9, None, volume=90, pan=64, reverb=50)
    # Melody in ticks: triplet run, a held G, a turn, and the long high C.
    line = [("G4", trip), ("C5", trip), ("E5", trip), ("G5", TPQ + EIGHTH),
            ("E5", EIGHTH), ("F5", trip), ("G5", trip), ("A5", trip),
            ("B5", EIGHTH), ("G5", EIGHTH), ("C6", TPQ * 3)]
    t = 0
    for name, length in line:
        trumpet.note(t, length, pitch(name), 108, gate=0.92)
        t += length
    end = t
    # Harmony under it: C, then F, then G, resolving to a full C chord.
    harmony = [(0, TPQ * 3, ["C4", "E4", "G4"], "C3"),
               (TPQ * 3, TPQ, ["C4", "F4", "A4"], "F2"),
               (TPQ * 4, TPQ, ["D4", "G4", "B4"], "G2"),
               (TPQ * 5, TPQ * 3, ["E4", "G4", "C5"], "C2")]
    for at, length, triad, root in harmony:
        for key in triad:
            brass.note(at, length, pitch(key), 88, gate=0.95)
        low.note(at, length, pitch(root), 96, gate=0.95)
    # Timpani: a little roll into the last chord, then the big hit.
    for i in range(6):
        timp.note(TPQ * 4 + i * (TPQ // 6), TPQ // 6, pitch("G2"), 60 + i * 8)
    timp.note(TPQ * 5, TPQ * 2, pitch("C2"), 118)
    drums.note(0, TPQ, 49, 70)
    drums.note(TPQ * 5, TPQ * 3, 49, 112)
    drums.note(TPQ * 5, TPQ * 3, 57, 90)
    assert end == TPQ * 8
    return song([first, trumpet, brass, low, timp, drums])


def files():
    return {"FIELD2_D.MID": make_level_tune(), "KQ-ji01.mid": make_fanfare()}


def check(files):
    fmt, division, ntracks, seconds, notes, channels = read_midi(files["FIELD2_D.MID"])
    need(fmt == 1 and division == 480, "level tune must be format 1 at 480 ticks")
    need(50.0 <= seconds <= 75.0, "level tune should last about a minute")
    need(9 in channels and len(channels) >= 3, "level tune needs melody, bass and drums")
    fmt, division, ntracks, seconds, notes, channels = read_midi(files["KQ-ji01.mid"])
    need(2.5 <= seconds <= 5.0, "home fanfare should last 3-5 s")
