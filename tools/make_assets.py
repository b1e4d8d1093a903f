#!/usr/bin/env python3
"""Builds every image, sound and tune the game loads.

    python3 tools/make_assets.py [ROOT]

Writes what the programs load into ROOT/assets/, and the release program's
icon, which is built into the program, into ROOT/kit/.  ROOT defaults to the
repository.  The output is a pure
function of this file: no randomness from the system, no clock, no third-party
packages, and floating point limited to + - * / and sqrt (all exactly rounded
under IEEE 754), so two runs on any machine give byte-identical files.

Before anything is written each file is read back by the small parsers at the
end of this file and checked against what the game relies on (sizes, formats,
the sprite-sheet cells that must stay transparent); a violation aborts the run.
"""

import math
import os
import struct
import sys

# ---------------------------------------------------------------------------
# Deterministic helpers
# ---------------------------------------------------------------------------

PI = 3.141592653589793


def fsin(x):
    """Sine from a fixed polynomial, so no platform libm enters the output."""
    two_pi = 2.0 * PI
    x = x - two_pi * int(x / two_pi)
    if x > PI:
        x -= two_pi
    elif x < -PI:
        x += two_pi
    # Fold into [-pi/2, pi/2], where the series converges quickly.
    if x > PI / 2:
        x = PI - x
    elif x < -PI / 2:
        x = -PI - x
    x2 = x * x
    term = x
    total = x
    for n in range(1, 10):
        term = -term * x2 / ((2 * n) * (2 * n + 1))
        total += term
    return total


class Rng:
    """xorshift32: tiny, fast and the same everywhere."""

    def __init__(self, seed):
        self.state = (seed & 0xFFFFFFFF) or 0x9E3779B9

    def next(self):
        s = self.state
        s ^= (s << 13) & 0xFFFFFFFF
        s ^= s >> 17
        s ^= (s << 5) & 0xFFFFFFFF
        self.state = s
        return s

    def below(self, n):
        return self.next() % n

    def unit(self):
        return self.next() / 4294967296.0


def hash2(x, y, salt=0):
    """A well-mixed 0..255 value per integer position (for texture grain)."""
    h = (x * 374761393 + y * 668265263 + salt * 2246822519) & 0xFFFFFFFF
    h = ((h ^ (h >> 13)) * 1274126177) & 0xFFFFFFFF
    h ^= h >> 16
    return h & 0xFF


def clamp8(v):
    v = int(v)
    return 0 if v < 0 else 255 if v > 255 else v


def shade(c, d):
    return (clamp8(c[0] + d), clamp8(c[1] + d), clamp8(c[2] + d))


def mix(a, b, t):
    return (clamp8(a[0] + (b[0] - a[0]) * t + 0.5),
            clamp8(a[1] + (b[1] - a[1]) * t + 0.5),
            clamp8(a[2] + (b[2] - a[2]) * t + 0.5))


# ---------------------------------------------------------------------------
# File encoders
# ---------------------------------------------------------------------------

def bmp24(width, height, pixels):
    """pixels: rows top to bottom, each a list of (r, g, b)."""
    stride = (width * 3 + 3) & ~3
    body = bytearray()
    for row in reversed(pixels):
        line = bytearray()
        for (r, g, b) in row:
            line += bytes((b, g, r))
        line += b"\0" * (stride - width * 3)
        body += line
    header = struct.pack("<2sIHHI", b"BM", 54 + len(body), 0, 0, 54)
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 24, 0, len(body),
                       2835, 2835, 0, 0)
    return header + info + bytes(body)


def bmp8(width, height, palette, indices):
    """palette: up to 256 (r, g, b); indices: rows top to bottom."""
    stride = (width + 3) & ~3
    pal = bytearray()
    for i in range(256):
        r, g, b = palette[i] if i < len(palette) else (0, 0, 0)
        pal += bytes((b, g, r, 0))
    body = bytearray()
    for row in reversed(indices):
        body += bytes(row) + b"\0" * (stride - width)
    offset = 54 + len(pal)
    header = struct.pack("<2sIHHI", b"BM", offset + len(body), 0, 0, offset)
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 8, 0, len(body),
                       2835, 2835, 256, 0)
    return header + info + bytes(pal) + bytes(body)


RATE = 22050


def wav16(samples):
    data = b"".join(struct.pack("<h", max(-32767, min(32767, s))) for s in samples)
    fmt = struct.pack("<HHIIHH", 1, 1, RATE, RATE * 2, 2, 16)
    return (b"RIFF" + struct.pack("<I", 4 + 8 + len(fmt) + 8 + len(data)) + b"WAVE"
            + b"fmt " + struct.pack("<I", len(fmt)) + fmt
            + b"data" + struct.pack("<I", len(data)) + data)


def vlq(n):
    out = [n & 0x7F]
    n >>= 7
    while n:
        out.append(0x80 | (n & 0x7F))
        n >>= 7
    return bytes(reversed(out))


def midi_file(tracks, division=480):
    """tracks: lists of (tick, order, bytes) events; order breaks ties."""
    out = struct.pack(">4sIHHH", b"MThd", 6, 1, len(tracks), division)
    for events in tracks:
        body = bytearray()
        now = 0
        for tick, _, data in sorted(events, key=lambda e: (e[0], e[1])):
            body += vlq(tick - now) + data
            now = tick
        body += vlq(0) + b"\xff\x2f\x00"
        out += b"MTrk" + struct.pack(">I", len(body)) + bytes(body)
    return out


# ---------------------------------------------------------------------------
# The background: dusk over distant hills
# ---------------------------------------------------------------------------

BAYER4 = [[0, 8, 2, 10], [12, 4, 14, 6], [3, 11, 1, 9], [15, 7, 13, 5]]


def sky_colour(y):
    keys = [(0, (14, 18, 52)), (150, (30, 34, 90)), (270, (66, 56, 128)),
            (350, (136, 84, 146)), (410, (214, 128, 132)), (480, (236, 170, 132))]
    for (y0, c0), (y1, c1) in zip(keys, keys[1:]):
        if y <= y1:
            t = (y - y0) / (y1 - y0)
            return tuple(c0[i] + (c1[i] - c0[i]) * t for i in range(3))
    return keys[-1][1]


def hill_height(x, base, waves):
    h = base
    for amp, freq, phase in waves:
        h += amp * fsin(x * freq + phase)
    return h


def make_background():
    w, h = 640, 480
    far = [hill_height(x, 352, [(18, 0.0105, 1.3), (9, 0.031, 0.4), (3, 0.093, 2.0)])
           for x in range(w)]
    near = [hill_height(x, 402, [(20, 0.0071, 4.1), (10, 0.021, 1.7), (4, 0.067, 0.3)])
            for x in range(w)]
    moon_x, moon_y, moon_r = 508.0, 86.0, 24.0
    img = []
    for y in range(h):
        row = []
        sky = sky_colour(y)
        for x in range(w):
            c = list(sky)
            # Soft glow around the moon.
            dx, dy = x - moon_x, y - moon_y
            d2 = dx * dx + dy * dy
            if d2 < 110.0 * 110.0:
                t = 1.0 - math.sqrt(d2) / 110.0
                g = 38.0 * t * t
                c = [c[0] + g * 0.9, c[1] + g * 0.85, c[2] + g * 0.7]
            if y > far[x]:
                # Far hills: hazy lavender, lighter at the crest.
                depth = y - far[x]
                t = min(depth / 60.0, 1.0)
                c = [92 - 26 * t, 70 - 16 * t, 132 - 24 * t]
            if y > near[x]:
                depth = y - near[x]
                t = min(depth / 70.0, 1.0)
                c = [50 - 18 * t, 46 - 14 * t, 96 - 30 * t]
                if depth < 2:
                    c = [c[0] + 22, c[1] + 16, c[2] + 22]
            dither = (BAYER4[y & 3][x & 3] - 7.5) / 16.0 * 3.0
            row.append((clamp8(c[0] + dither + 0.5), clamp8(c[1] + dither + 0.5),
                        clamp8(c[2] + dither + 0.5)))
        img.append(row)

    def put(x, y, col):
        if 0 <= x < w and 0 <= y < h:
            img[y][x] = col

    # A far castle on the hill, its windows lit.
    cx = 118
    base = int(min(far[cx - 30:cx + 30])) + 6
    castle = (60, 48, 104)
    towers = [(-28, -18, 46), (-18, 18, 30), (18, 28, 40), (-6, 6, 58)]
    for x0, x1, height in towers:
        for x in range(cx + x0, cx + x1):
            for y in range(base - height, base + 12):
                put(x, y, castle)
        for x in range(cx + x0, cx + x1, 4):  # battlements
            for y in range(base - height - 3, base - height):
                put(x, y, castle)
                put(x + 1, y, castle)
    # Pointed roof of the keep.
    for i in range(12):
        for x in range(cx - 6 + i // 2, cx + 6 - i // 2):
            put(x, base - 58 - i, castle)
    for x, y in [(cx - 23, base - 34), (cx - 22, base - 34), (cx + 22, base - 30),
                 (cx + 23, base - 30), (cx - 1, base - 44), (cx, base - 44),
                 (cx - 1, base - 43), (cx, base - 43), (cx - 11, base - 16),
                 (cx + 10, base - 20)]:
        put(x, y, (252, 214, 120))

    # Stars: fewer and dimmer towards the horizon.
    rng = Rng(0x5EED0001)
    for _ in range(170):
        x = rng.below(w)
        y = rng.below(300)
        if y > far[x] - 20:
            continue
        fade = 1.0 - y / 330.0
        bright = (0.45 + 0.55 * rng.unit()) * fade
        base_col = img[y][x]
        star = mix(base_col, (255, 250, 226), bright)
        put(x, y, star)
        if rng.below(9) == 0:  # a few twinkling crosses
            half = mix(base_col, (255, 250, 226), bright * 0.45)
            for ddx, ddy in ((1, 0), (-1, 0), (0, 1), (0, -1)):
                put(x + ddx, y + ddy, half)

    # The crescent moon.
    for y in range(int(moon_y - moon_r) - 1, int(moon_y + moon_r) + 2):
        for x in range(int(moon_x - moon_r) - 1, int(moon_x + moon_r) + 2):
            dx, dy = x + 0.5 - moon_x, y + 0.5 - moon_y
            inside = dx * dx + dy * dy <= moon_r * moon_r
            bx, by = dx - 11.0, dy + 7.0
            bite = bx * bx + by * by <= (moon_r - 2.0) * (moon_r - 2.0)
            if inside and not bite:
                lit = 0.0 if dx * dx + dy * dy < (moon_r - 3) * (moon_r - 3) else -18
                put(x, y, shade((252, 236, 176), lit))
    return img


# ---------------------------------------------------------------------------
# The sprite sheet
# ---------------------------------------------------------------------------

CELL = 20
SHEET_COLS, SHEET_ROWS = 30, 9
BLACK = (0, 0, 0)
INK = (16, 16, 24)          # outlines: darkest drawn colour, never transparent

PALETTE = {
    "k": INK,
    "w": (250, 250, 250), "W": (196, 200, 220), "g": (140, 140, 160),
    "G": (84, 84, 104), "h": (56, 56, 76),
    "r": (226, 58, 52), "R": (150, 30, 40), "m": (246, 132, 176),
    "o": (250, 150, 50), "O": (196, 96, 30), "y": (254, 222, 80),
    "Y": (214, 160, 36), "l": (150, 222, 92), "e": (74, 170, 70),
    "E": (38, 104, 58), "b": (76, 128, 236), "B": (40, 66, 160),
    "c": (110, 210, 236), "C": (46, 136, 166), "p": (170, 96, 214),
    "P": (98, 50, 142), "s": (255, 214, 170), "S": (222, 160, 122),
    "n": (160, 100, 56), "N": (100, 60, 36), "t": (214, 166, 108),
    "v": (120, 220, 200), "a": (236, 90, 120), "A": (166, 44, 92), "i": (255, 255, 196),
}


def parse_art(rows):
    assert len(rows) == CELL, "art must be 20 rows"
    grid = []
    for row in rows:
        assert len(row) == CELL, "art row must be 20 wide: %r" % row
        grid.append([None if ch == "." else PALETTE[ch] for ch in row])
    return grid


def outlined(grid):
    """Rings every filled area with the ink colour (1 px, 4-connected)."""
    out = [row[:] for row in grid]
    for y in range(CELL):
        for x in range(CELL):
            if grid[y][x] is not None:
                continue
            for dx, dy in ((1, 0), (-1, 0), (0, 1), (0, -1)):
                nx, ny = x + dx, y + dy
                if 0 <= nx < CELL and 0 <= ny < CELL:
                    c = grid[ny][nx]
                    if c is not None and c != INK:
                        out[y][x] = INK
                        break
    return out


def mirrored(grid):
    return [list(reversed(row)) for row in grid]


def with_rows(rows, changes):
    rows = list(rows)
    for index, text in changes.items():
        rows[index] = text
    return rows


def sprite(rows, outline=True):
    grid = parse_art(rows)
    return outlined(grid) if outline else grid


# --- the creatures, drawn facing right ------------------------------------

HERO_TOP = [
    "....................",
    ".......O...O........",
    ".....O.OO.OOO.......",
    "....OOOOOoooooO.....",
    "...OOOOoooooooss....",
    "..OOOOoooooossssss..",
    ".OOOOoooooossskwsss.",
    "..OOOooooosssskksss.",
    ".OOOOoooooossskkssr.",
    "..OOOooooosssssssss.",
    ".OOOOooooommsskssks.",
    "..OOOoooooosssskkss.",
    "...OOOooooooossss...",
    "....bbbbbbbbbbbbb...",
    "....rrrrrrrrrrrRR...",
]
HERO_FEET_A = [
    ".....ooooooooooss...",
    ".....Ooooooooooo....",
    "....nnn......nnn....",
    "...nnnn.....nnnn....",
]
HERO_FEET_B = [
    ".....ooooooooooss...",
    ".....Ooooooooooo....",
    ".......nnn.nnn......",
    "......nnnn.nnnn.....",
]
HERO_A = HERO_TOP + HERO_FEET_A + ["...................."]
HERO_B = HERO_TOP + HERO_FEET_B + ["...................."]


def stamp(rows, x, y, pattern):
    """Writes a small picture into art rows; spaces leave pixels alone."""
    rows = list(rows)
    for j, line in enumerate(pattern):
        row = list(rows[y + j])
        for i, ch in enumerate(line):
            if ch != " ":
                row[x + i] = ch
        rows[y + j] = "".join(row)
    return rows


def hero_knocked_out(frame):
    # Upside down: the smile turns into a frown on its own, the eye into a cross.
    rows = list(reversed(HERO_A))
    rows = stamp(rows, 13, 11, ["ksk", "sks", "ksk"])
    stars = [(2, 2), (16, 4), (9, 0)] if frame == 0 else [(5, 0), (17, 1), (1, 5)]
    for x, y in stars:
        rows = stamp(rows, x - 1, y, [" y ", "yiy", " y "]) if y >= 0 else rows
    return rows


def hero_home(frame):
    rows = HERO_A if frame == 0 else HERO_TOP + HERO_FEET_B + ["...................."]
    # Eyes shut in a grin, mouth wide open, a paw waving.
    rows = stamp(rows, 13, 6, ["sskss", "sksks", "sssss"])
    rows = stamp(rows, 13, 9, ["skkkks", "skrrks", "sskkss"])
    rows = stamp(rows, 17, 11, [" ss", "sss", " s "])
    if frame == 1:  # a little hop
        rows = rows[1:] + ["...................."]
    sparkles = [(1, 1), (18, 2), (2, 13)] if frame == 0 else [(3, 0), (18, 15), (1, 9)]
    for x, y in sparkles:
        rows = stamp(rows, x - 1, y, [" y ", "yiy", " y "])
    return rows


WALKER_A = [
    "....................",
    "....................",
    "....R.........R.....",
    "....RR.......RR.....",
    ".....rRrrrrrrRr.....",
    "....rrrrrrrrrrrr....",
    "...rrrrrrrrrrrrrr...",
    "...rrrrrkkrrrkkkrr..",
    "..rrrrrrrkwrrrkwrr..",
    "..rrrrrrrrrrrrrrrr..",
    "..rrrrrrrkkkkkkkrr..",
    "..RrrrrrrkwkwkwkRr..",
    "..RRrrrrrrrrrrrRRr..",
    "...RRrrrrrrrrrRRR...",
    "....RRRRRRRRRRRR....",
    ".....RRR....RRR.....",
    "....RRR......RRR....",
    "...RRRR......RRRR...",
    "....................",
    "....................",
]
WALKER_B_LEGS = {15: ".......RRR.RRR......", 16: "......RRR..RRR......",
                 17: ".....RRRR..RRRR.....", 18: "...................."}

FAST_A = [
    "....................",
    "....................",
    "....................",
    "....................",
    "....................",
    "....................",
    "....................",
    "......AA............",
    ".....AaaA...........",
    "....Aaaaaaaaaa......",
    "...Aaaaaaaaaaaaaakk.",
    "..AaaaaaaaaaaakwAaaa",
    ".AAaaaaaaaaaaaaaaaa.",
    "AA.ammmmmmmmmaaaaA..",
    "...Ammmmmmmmmmaaa...",
    "....AAAAAAAAAAAA....",
    "....AA..A.....AA....",
    "...AA..AA......AA...",
    "....................",
    "....................",
]
FAST_B_LEGS = {16: ".....AA.......AA....", 17: ".......AA...AA......"}

SNAIL_A = [
    "....................",
    "....................",
    "....................",
    "................y..y",
    "................e..e",
    "....EEEEEE......e..e",
    "...EElllllEE.....ee.",
    "..EllEEEEEllE...eeee",
    "..ElEllllElE....ekek",
    ".ElElEEEElElE...eeee",
    ".ElElEllElElE..eeeee",
    ".ElElEElElElE..eeee.",
    ".ElEllEEllElE.eeee..",
    ".EllEEllllEllEeeee..",
    "..EllllEEllllEeeee..",
    "...EEEEEEEEEEeeeeee.",
    ".eeeeeeeeeeeeeeeeee.",
    ".eeeeeeeeeeeeeeeeeee",
    "..eEeEeEeEeEeEeEeEe.",
    "....................",
]
SNAIL_B = with_rows(SNAIL_A, {
    3: "...............y..y.", 4: "...............e..e.", 5: "....EEEEEE.....e..e.",
    18: "..EeEeEeEeEeEeEeEeE."})

WALKER2_A = [
    "....................",
    ".........v..........",
    "........vEv.........",
    ".....E..EEE..E......",
    ".....EEeeeeeEE......",
    "....EeeeeeeeeeE.....",
    "...EeeeeeeeeeeeE....",
    "...Eeeeekkeeekkke...",
    "..EeeeeeekyeeekyeE..",
    "..EeeeeeeeeeeeeeeE..",
    "..Eeeeeeeewewewee...",
    "..EeeeeeeekkkkkkeE..",
    "...EeeeeeeeeeeeeE...",
    "....EEEeeeeeeeEE....",
    "......EEEEEEEEE.....",
    "......GGG..GGG......",
    ".....GGG....GGG.....",
    "....GGGG....GGGG....",
    "....................",
    "....................",
]
WALKER2_B_LEGS = {15: "........GGGGG.......", 16: ".......GGG.GGG......",
                  17: "......GGGG.GGGG....."}

FAST2_A = [
    "....................",
    "....................",
    "....................",
    "....................",
    "....................",
    "....................",
    "....................",
    "..........BBB.......",
    "........BBbbbB......",
    "......BBbbbbbbbB....",
    "....BBbbbbbbbbbbbB..",
    "..BBbbbbbbbbbbbkwbB.",
    "BBbbbbbbbbbbbbbkkbbb",
    ".BBbcccccccccbbbbbB.",
    "...BcccccccccccbbB..",
    "....BBBBBBBBBBBBB...",
    ".....BB.....BB......",
    "....BB.....BB.......",
    "....................",
    "....................",
]
FAST2_B_LEGS = {16: "......BB.....BB.....", 17: ".......BB.....BB...."}

TORTOISE_A = [
    "....................",
    "....................",
    "....................",
    "....................",
    "....................",
    ".....NNNNNNN........",
    "...NNtnntnnnNN......",
    "..NtnnNtnnNnntN.....",
    ".NnnNNtnnnNNnnnN....",
    ".NtnNnnnnnnNnntN.ee.",
    "NnnNttnnttnNnnnNeeee",
    "NnntnnNNnntnnttNeeke",
    "NNNNNNNNNNNNNNNNeeee",
    ".tttttttttttttttteE.",
    "..eeee......eeee....",
    "..eeee......eeee....",
    "..EEEE......EEEE....",
    "....................",
    "....................",
    "....................",
]

PILLBUG_A = [
    "....................",
    "....................",
    "....................",
    "....................",
    "....................",
    "....................",
    "......hGGGGGh.......",
    "....hGgggGgggGh.....",
    "...hGgWgGgWgGgGh....",
    "..hGgWggGgWggGgGh...",
    "..GgWggGgWggGgggGh..",
    ".hGgggGgggGggggggGG.",
    ".GgggGgggGgggggkwgG.",
    ".hGGGhGGGhGGGGGkkGh.",
    "..hhhhhhhhhhhhhhhh..",
    "..G.G.G.G.G.G.G.G...",
    "....................",
    "....................",
    "....................",
    "....................",
]

CYCLOPS_A = [
    "....................",
    "....................",
    "......W......W......",
    ".....WW......WW.....",
    ".....WcccccccccW....",
    "....cccccccccccc....",
    "...ccccwwwwwcccccc..",
    "...cccwwwwwwwccccc..",
    "..ccccwwwwkkwwcccc..",
    "..ccccwwwwkkwwcccc..",
    "..cccccwwwwwwccccc..",
    "..Ccccccwwwwcccccc..",
    "..CCcccckkkkkkkcCc..",
    "...CCcccwkwkwkwcCC..",
    "....CCCCCCCCCCCCC...",
    ".....CCC....CCC.....",
    "....CCC......CCC....",
    "...CCCC......CCCC...",
    "....................",
    "....................",
]
CYCLOPS_B_LEGS = {15: "......CCC..CCC......", 16: ".....CCC....CCC.....",
                  17: ".....CCCC..CCCC....."}

IMP_A = [
    "....................",
    "....................",
    "....................",
    ".....w..w...w.......",
    "....wWwwWwwwWw......",
    "....WPPPPPPPPW......",
    "...PPPPPPPPPPPP.....",
    "P.PPPPPPPkkPPkkP..P.",
    "PPPPPPPPPkyPPkyPPPP.",
    "PpPPPPPPPPPPPPPPPpP.",
    ".PpPPPPPPPkwkwkPPp..",
    "..PPPPPPPPPPPPPPP...",
    "...PPPPPPPPPPPPP....",
    "....PPPPPPPPPPP.....",
    ".....PPPPPPPPP......",
    "......PP...PP.......",
    ".....PP.....PP......",
    "....................",
    "....................",
    "....................",
]
IMP_B = with_rows(IMP_A, {
    7: "..PPPPPPPkkPPkkP....", 8: ".PPPPPPPPkyPPkyPP...", 9: "PPPPPPPPPPPPPPPPPPP.",
    10: "PpPPPPPPPPkwkwkPPpP.", 11: "p.PPPPPPPPPPPPPPP.p.",
    15: ".......PP.PP........", 16: "......PP...PP......."})

def creature_frames():
    """kind -> (frame A, frame B), each a 20x20 grid facing right."""
    kinds = {
        1: (HERO_A, HERO_B),
        2: (WALKER_A, with_rows(WALKER_A, WALKER_B_LEGS)),
        3: (FAST_A, with_rows(FAST_A, FAST_B_LEGS)),
        5: (SNAIL_A, SNAIL_B),
        6: (WALKER2_A, with_rows(WALKER2_A, WALKER2_B_LEGS)),
        7: (FAST2_A, with_rows(FAST2_A, FAST2_B_LEGS)),
        8: (TORTOISE_A, with_rows(TORTOISE_A, {
            14: "...eeee.....eeee....", 15: "...eeee.....eeee....",
            16: "...EEEE.....EEEE...."})),
        10: (PILLBUG_A, with_rows(PILLBUG_A, {15: "...G.G.G.G.G.G.G.G.."})),
        12: (CYCLOPS_A, with_rows(CYCLOPS_A, CYCLOPS_B_LEGS)),
        13: (IMP_A, IMP_B),
        15: (hero_knocked_out(0), hero_knocked_out(1)),
        17: (hero_home(0), hero_home(1)),
    }
    out = {}
    for kind, (a, b) in kinds.items():
        a, b = sprite(a), sprite(b)
        # Stand every creature on the floor: its lowest ink on the bottom row.
        drop = CELL - 1 - max(y for y in range(CELL) if any(a[y]))
        out[kind] = (shifted_down(a, drop), shifted_down(b, drop))
    return out


def shifted_down(grid, rows):
    return [[None] * CELL for _ in range(rows)] + grid[:CELL - rows]


# --- the wall block ---------------------------------------------------------

WALL_MORTAR = (70, 50, 66)
WALL_BRICKS = [(128, 90, 92), (120, 84, 88), (136, 96, 94), (124, 90, 98)]
RIM_INK = (26, 20, 34)
RIM = {  # the two bands inside the ink line, per open side
    "U": [(128, 206, 92), (74, 156, 66)],     # a mossy lip on top
    "L": [(178, 132, 124), (156, 114, 110)],
    "R": [(96, 66, 80), (108, 76, 88)],
    "D": [(70, 48, 64), (90, 62, 76)],
}
MOSS_DRIP = [0, 2, 0, 1, 0, 0, 2, 1, 0, 0, 0, 1, 2, 0, 0, 0, 1, 0, 2, 0]


def is_mortar(x, y):
    """Brick courses 5 px high, bricks 10 px long, every other course shifted
    by half a brick: the joints repeat every 20 px."""
    shift = 5 if (y // 5) % 2 else 0
    return y % 5 == 4 or (x + shift) % 10 == 9


def mortar_colour(x, y):
    return shade(WALL_MORTAR, (hash2(x, y, 7) % 5) - 2)


def wall_texture(x, y):
    """The brickwork that fills every wall piece, ramp and ceiling corner."""
    course = y // 5
    yy = y % 5
    shift = 5 if course % 2 else 0
    bx = (x + shift) % 20
    if is_mortar(x, y):
        return mortar_colour(x, y)
    base = WALL_BRICKS[(course * 2 + bx // 10) % 4]
    grain = (hash2(x, y, 3) % 9) - 4
    if yy == 0:
        grain += 14
    elif yy == 3:
        grain -= 10
    if bx % 10 == 0:
        grain += 6
    return shade(base, grain)


def side_distance(side, x, y):
    return {"U": y + 1, "D": CELL - y, "L": x + 1, "R": CELL - x}[side]


def wall_piece(open_sides):
    grid = [[None] * CELL for _ in range(CELL)]
    order = [s for s in "UDLR" if s in open_sides]
    for y in range(CELL):
        for x in range(CELL):
            dist = {s: side_distance(s, x, y) for s in order}
            colour = None
            rounded = False
            for a, b in (("U", "L"), ("U", "R"), ("D", "L"), ("D", "R")):
                if a in dist and b in dist:
                    total = dist[a] + dist[b]
                    if total <= 3:
                        rounded = True
                    elif total == 4 and colour is None:
                        colour = RIM_INK
            if rounded:
                grid[y][x] = BLACK
                continue
            if colour is None and order:
                near = min(order, key=lambda s: dist[s])
                d = dist[near]
                if d == 1:
                    colour = RIM_INK
                elif d <= 3:
                    colour = RIM[near][d - 2]
                elif "U" in dist and d <= 5 and near == "U" and MOSS_DRIP[x] >= d - 3:
                    colour = RIM["U"][1] if d == 4 else shade(RIM["U"][1], -30)
            grid[y][x] = colour if colour is not None else wall_texture(x, y)
    return grid


# The brick at an upper notch's corner, step by step away from the corner:
# its corner pixel worn down to mortar, then two steps of shade.
CORNER_WEAR = [None, -20, -8]


def notch_overlay(corner):
    """What goes over a wall piece whose corner touches a notch.

    Below a notch the rims of the two neighbours meet in the corner, so the
    overlay closes them with a tiny rim of its own.  Above one the diagonal is
    mostly a ramp rising onto the wall, whose body carries the brickwork on
    across the corner, so anything but brick there would be a loose speck;
    and over a bare notch the moss lip and the wall's rim already end square
    at the corner.  So the overlay only wears down the corner of the brick
    that meets the joints there: lost in the masonry under a ramp, a shadow
    in the crook where a floor meets a wall.
    """
    grid = [[BLACK] * CELL for _ in range(CELL)]
    if "U" in corner:
        def steps(x, y):
            return (x if "L" in corner else CELL - 1 - x) + y
        bricks = [(x, y) for y in range(CELL) for x in range(CELL) if not is_mortar(x, y)]
        nearest = min(steps(x, y) for x, y in bricks)
        for x, y in bricks:
            step = steps(x, y) - nearest
            if step == 0:
                grid[y][x] = mortar_colour(x, y)
            elif step < len(CORNER_WEAR):
                grid[y][x] = shade(wall_texture(x, y), CORNER_WEAR[step])
        return grid
    for y in range(CELL):
        for x in range(CELL):
            dx = x + 1 if "L" in corner else CELL - x
            dy = CELL - y
            d = max(dx, dy)
            if d > 3:
                continue
            if d == 1:
                grid[y][x] = RIM_INK
                continue
            # The column part continues the side rim of the wall below; the
            # row part continues the bottom rim of the wall beside.
            side = ("L" if "L" in corner else "R") if dx > dy else "D"
            grid[y][x] = RIM[side][d - 2]
    return grid


WALL_PIECES = {  # sheet column, sheet row -> open sides
    (14, 4): "UL", (15, 4): "U", (16, 4): "UR", (17, 4): "ULR",
    (14, 5): "L", (15, 5): "", (16, 5): "R", (17, 5): "LR",
    (14, 6): "DL", (15, 6): "D", (16, 6): "DR", (17, 6): "DLR",
    (14, 7): "UDL", (15, 7): "UD", (16, 7): "UDR", (17, 7): "UDLR",
}
NOTCHES = {(14, 8): "DL", (15, 8): "DR", (16, 8): "UL", (17, 8): "UR"}


# --- the board tiles --------------------------------------------------------

def blank():
    return [[None] * CELL for _ in range(CELL)]


def fill(grid, x0, y0, x1, y1, colour):
    for y in range(y0, y1 + 1):
        for x in range(x0, x1 + 1):
            grid[y][x] = colour


def frame_box(grid, x0, y0, x1, y1, colour):
    for x in range(x0, x1 + 1):
        grid[y0][x] = colour
        grid[y1][x] = colour
    for y in range(y0, y1 + 1):
        grid[y][x0] = colour
        grid[y][x1] = colour


def bevel_block(base, light, dark):
    g = blank()
    fill(g, 0, 0, 19, 19, INK)
    fill(g, 1, 1, 18, 18, base)
    for i in range(1, 19):
        g[1][i] = light
        g[i][1] = light
        g[18][i] = dark
        g[i][18] = dark
    g[2][2] = light
    return g


def tile_crate():
    wood, light, dark = (196, 132, 70), (232, 176, 104), (132, 82, 44)
    g = bevel_block(wood, light, dark)
    for y in (6, 12):
        for x in range(2, 18):
            g[y][x] = dark
            g[y + 1][x] = shade(wood, 14)
    # Diagonal brace.
    for i in range(2, 18):
        g[i][i] = dark
        if i + 1 < 18:
            g[i][i + 1] = shade(wood, 24)
    for x, y in ((3, 3), (16, 3), (3, 16), (16, 16)):
        g[y][x] = (232, 232, 236)
    return g


SOLID_BASE = (60, 150, 176)
SOLID_LIGHT = (150, 226, 240)
SOLID_DARK = (30, 86, 116)


def solid_emblem(g, colour, hole=None):
    # A diamond stud in the middle.
    for y in range(5, 15):
        half = 4 - abs(y - 9.5) + 0.5
        for x in range(10 - int(half) - 1, 10 + int(half) + 1):
            g[y][x] = colour
    if hole:
        g[9][9] = hole
        g[9][10] = hole
        g[10][9] = hole
        g[10][10] = hole


def tile_solid():
    g = bevel_block(SOLID_BASE, SOLID_LIGHT, SOLID_DARK)
    solid_emblem(g, SOLID_LIGHT, SOLID_DARK)
    for x, y in ((3, 3), (16, 3), (3, 16), (16, 16)):
        g[y][x] = SOLID_DARK
    return g


def tile_ghost(phase):
    """The solid block as a dotted see-through outline."""
    g = blank()
    for i in range(CELL):
        on = (i + phase) % 3 != 2
        for (x, y) in ((i, 0), (i, 19), (0, i), (19, i)):
            if on:
                g[y][x] = SOLID_LIGHT
    for y in range(2, 18):
        for x in range(2, 18):
            if (x + y + phase) % 4 == 0 and (x + phase) % 2 == 0:
                g[y][x] = SOLID_BASE
    for y in range(5, 15):
        half = 4 - abs(y - 9.5) + 0.5
        lo, hi = 10 - int(half) - 1, 10 + int(half)
        g[y][lo] = SOLID_LIGHT
        g[y][hi] = SOLID_LIGHT
    return g


SWITCH_COLOURS = {
    "A": ((232, 84, 92), (255, 170, 170), (140, 36, 56)),
    "B": ((80, 150, 240), (176, 214, 255), (36, 70, 150)),
}


def switch_symbol(g, which, colour):
    if which == "A":  # a ring
        for y in range(6, 14):
            for x in range(6, 14):
                dx, dy = x - 9.5, y - 9.5
                r2 = dx * dx + dy * dy
                if 6.0 <= r2 <= 17.0:
                    g[y][x] = colour
    else:  # a plus
        fill(g, 9, 5, 10, 14, colour)
        fill(g, 5, 9, 14, 10, colour)


def tile_switch(which, closed, phase):
    base, light, dark = SWITCH_COLOURS[which]
    if closed:
        g = bevel_block(base, light, dark)
        switch_symbol(g, which, light if phase == 0 else shade(light, -20))
        return g
    g = blank()
    frame_box(g, 0, 0, 19, 19, INK)
    frame_box(g, 1, 1, 18, 18, base)
    frame_box(g, 2, 2, 17, 17, dark)
    for x, y in ((1, 1), (18, 1), (1, 18), (18, 18)):
        g[y][x] = light
    switch_symbol(g, which, base if phase == 0 else light)
    return g


BOMB_ART = [
    "....................",
    "..............y.....",
    "............y.iy.y..",
    "..............yy....",
    "............Wy.y....",
    "...........W........",
    "........GGWG........",
    "......hhGGGGhh......",
    ".....hhhhhhhhhh.....",
    "....hhWWhhhhhhhh....",
    "...hhWWhhhhhhhhhh...",
    "...hhWhhhhhhhhhhh...",
    "...hhhhhhhhhhhhhh...",
    "...hhhhhhhhhhhhhh...",
    "...hhhhhhhhhhhhhG...",
    "....hhhhhhhhhhhG....",
    ".....hhhhhhhhGG.....",
    "......hhhhhhhh......",
    "....................",
    "....................",
]
BOMB_ART_B = with_rows(BOMB_ART, {
    1: "..............o.....", 2: ".............ryo....", 3: "............oyiyr...",
    4: "............Wryo....", 5: "...........W..o....."})

BLAST_A = [
    "....................",
    ".....y......o.......",
    "..r...o....oo...r...",
    "...oo.oo..ooy..oo...",
    "....ooyoooyyyooo....",
    ".r..oyyyyyyyyyoo..r.",
    "..ooyyyyiiiyyyyoo...",
    "...oyyyiiiiiiyyyo...",
    ".ooyyiiiiiiiiiyyooo.",
    "rooyyiiiiwiiiiiyyoor",
    "..oyyiiiwwwiiiiyyo..",
    ".ooyyiiiiwiiiiyyyoo.",
    "...oyyyiiiiiiyyyo...",
    "...ooyyyiiiiyyyoo...",
    "..oooyyyyyyyyyyoo...",
    ".r..ooyyyoyyyooo.r..",
    "...oo.oo.ooo.oo.....",
    "..r...o...o....r....",
    ".....y.....o........",
    "....................",
]
BLAST_B = [
    "r........o.......r..",
    "...o....ooo....o....",
    "....oo.ooyoo..oo....",
    "..o.ooooyyyooooo.o..",
    "...ooyyyyyyyyyyoo...",
    "..ooyyyiiiiiyyyyoo..",
    ".ooyyiiiiiiiiiyyyo..",
    "..oyyiiiwwwiiiiyyoo.",
    "ooyyiiiwwwwwiiiiyyoo",
    ".oyyiiiwwwwwwiiiyyo.",
    "ooyyiiiwwwwwiiiiyyoo",
    ".ooyiiiiwwwiiiiyyoo.",
    "..oyyiiiiiiiiiiyyo..",
    "..ooyyyiiiiiiyyyoo..",
    "...ooyyyyyyyyyyoo...",
    "..o.oooyyyyyyooo.o..",
    "....oo.ooyoooo.oo...",
    "...o....ooo.....o...",
    "r........o........r.",
    "....................",
]

CAGE_ART = [
    "kkkkkkkkkkkkkkkkkkkk",
    "kYYYYYYYYYYYYYYYYYYk",
    "kYyyyyyyyyyyyyyyyyYk",
    "kkkkkkkkkkkkkkkkkkkk",
    "kGhhgGhhgGhhgGhhgGhk",
    "kGhhgGhhgGhhgGhhgGhk",
    "kGhhgGhhgGhhgGhhgGhk",
    "kGhhgGrrgGhhgrrhgGhk",
    "kGhhgGrrgGhhgrrhgGhk",
    "kGhhgGhhgGhhgGhhgGhk",
    "kGhhgGhhgGhhgGhhgGhk",
    "kGhhgGhhgGhhgGhhgGhk",
    "kGhhgGhhgGhhgGhhgGhk",
    "kGhhgGhhgGhhgGhhgGhk",
    "kGhhgGhhgGhhgGhhgGhk",
    "kGhhgGhhgGhhgGhhgGhk",
    "kkkkkkkkkkkkkkkkkkkk",
    "kYYYYYYYYYYYYYYYYYYk",
    "kYyyyyyyyyyyyyyyyyYk",
    "kkkkkkkkkkkkkkkkkkkk",
]
CAGE_ART_B = with_rows(CAGE_ART, {
    7: "kGhhgGhhgGhhgGhhgGhk", 8: "kGhhgrrhgGhhrrhhgGhk", 9: "kGhhgrrhgGhhrrhhgGhk"})

def tile_goal(phase):
    """An arched door under a bright star that twinkles."""
    g = blank()
    cx = 10
    # Door frame (gold arch) and planks.
    for y in range(4, 20):
        for x in range(3, 17):
            dx = x + 0.5 - cx
            top = 9.0
            if y < top:
                dy = top - y - 0.5
                if dx * dx + dy * dy > 49.0:
                    continue
                inner = dx * dx + dy * dy <= 30.0
            else:
                inner = 4 <= x <= 15
            g[y][x] = (150, 96, 52) if inner else (238, 186, 58)
    for y in range(6, 20):
        for x in range(5, 15):
            if g[y][x] == (150, 96, 52) and x in (7, 10, 13):
                g[y][x] = (108, 64, 36)
    for x in range(3, 17):
        g[19][x] = (238, 186, 58)
    g[13][12] = (254, 230, 96)
    g[14][12] = (254, 230, 96)
    # The star above, with a twinkle that swaps between frames.
    star = [(10, 0), (9, 1), (10, 1), (11, 1), (8, 2), (9, 2), (10, 2), (11, 2),
            (12, 2), (9, 3), (10, 3), (11, 3), (9, 4), (11, 4)]
    for x, y in star:
        g[y][x] = (255, 236, 96)
    g[2][10] = (255, 255, 230)
    sparkle = [(3, 2), (17, 5), (2, 8)] if phase == 0 else [(16, 1), (3, 6), (18, 10)]
    for x, y in sparkle:
        g[y][x] = (255, 255, 230)
        for dx, dy in ((1, 0), (-1, 0), (0, 1), (0, -1)):
            if 0 <= x + dx < CELL and 0 <= y + dy < CELL and g[y + dy][x + dx] is None:
                g[y + dy][x + dx] = (255, 220, 90)
    return outlined(g)


def ramp(rises_left, blocked):
    """A wall-textured slope with the mossy lip along its walking surface."""
    g = blank()
    for y in range(CELL):
        for x in range(CELL):
            rel = y - x if rises_left else y - (CELL - 1 - x)
            if rel < 0:
                continue
            d = rel + 1
            if d == 1:
                g[y][x] = RIM_INK
            elif d <= 3:
                g[y][x] = RIM["U"][d - 2]
            else:
                g[y][x] = wall_texture(x, y)
    if blocked:
        # A padlock on the body of the slope.
        lock = [
            "..kkkk..",
            ".kWWWWk.",
            ".kWkkWk.",
            ".kWk.Wk.",
            "kkkkkkkk",
            "kYyyyyYk",
            "kYyykyYk",
            "kYyykyYk",
            "kYYYYYYk",
            "kkkkkkkk",
        ]
        x0 = 2 if rises_left else CELL - 10
        y0 = 9
        for j, row in enumerate(lock):
            for i, ch in enumerate(row):
                if ch != ".":
                    g[y0 + j][x0 + i] = PALETTE[ch]
    return g


def ceiling_corner(wall_on_right):
    g = blank()
    for y in range(CELL):
        for x in range(CELL):
            rel = x - y if wall_on_right else (CELL - 1 - x) - y
            if rel < 0:
                continue
            d = rel + 1
            if d == 1:
                g[y][x] = RIM_INK
            elif d <= 3:
                g[y][x] = RIM["D"][d - 2]
            else:
                g[y][x] = wall_texture(x, y)
    return g


def tile_frames():
    """tile code -> (frame A, frame B)."""
    crate = tile_crate()
    solid = tile_solid()
    tiles = {
        2: (crate, crate),
        3: (tile_goal(0), tile_goal(1)),
        4: (tile_ghost(0), tile_ghost(1)),
        6: (solid, solid),
        7: (tile_switch("A", False, 0), tile_switch("A", False, 1)),
        8: (tile_switch("B", False, 0), tile_switch("B", False, 1)),
        9: (tile_switch("A", True, 0), tile_switch("A", True, 1)),
        10: (tile_switch("B", True, 0), tile_switch("B", True, 1)),
        11: (sprite(BOMB_ART), sprite(BOMB_ART_B)),
        12: (sprite(BLAST_A, outline=False), sprite(BLAST_B, outline=False)),
        13: (sprite(CAGE_ART, outline=False), sprite(CAGE_ART_B, outline=False)),
        18: (ramp(True, False),) * 2,
        19: (ramp(False, False),) * 2,
        20: (ramp(True, True),) * 2,
        21: (ramp(False, True),) * 2,
        22: (ceiling_corner(True),) * 2,
        23: (ceiling_corner(False),) * 2,
    }
    return tiles


def make_sheet():
    w, h = SHEET_COLS * CELL, SHEET_ROWS * CELL
    img = [[BLACK] * w for _ in range(h)]

    def paste(col, row, grid):
        for y in range(CELL):
            for x in range(CELL):
                c = grid[y][x]
                img[row * CELL + y][col * CELL + x] = BLACK if c is None else c

    for kind, (a, b) in creature_frames().items():
        paste(kind, 0, a)
        paste(kind, 1, b)
        paste(kind, 2, mirrored(a))
        paste(kind, 3, mirrored(b))
    for code, (a, b) in tile_frames().items():
        paste(code, 4, a)
        paste(code, 5, b)
    for (col, row), sides in WALL_PIECES.items():
        paste(col, row, wall_piece(sides))
    for (col, row), corner in NOTCHES.items():
        paste(col, row, notch_overlay(corner))
    return img


# ---------------------------------------------------------------------------
# The icon: the hero's face
# ---------------------------------------------------------------------------

ICON_FEATURES = [  # stamped on the face; "." leaves the face colour
    (9, 12, ["kkk.", "kwkk", "kkkk", "kkkk", ".kk."]),
    (19, 12, [".kkk", "kkwk", "kkkk", "kkkk", ".kk."]),
    (6, 18, ["mmm", "mmm"]),
    (23, 18, ["mmm", "mmm"]),
    (15, 17, ["NN", "NN"]),
    (12, 20, ["k......k", ".kkkkkk.", "..krrk.."]),
]


def inside_triangle(px, py, a, b, c):
    def edge(p, q):
        return (q[0] - p[0]) * (py - p[1]) - (q[1] - p[1]) * (px - p[0])
    e1, e2, e3 = edge(a, b), edge(b, c), edge(c, a)
    return (e1 >= 0 and e2 >= 0 and e3 >= 0) or (e1 <= 0 and e2 <= 0 and e3 <= 0)


def icon_art():
    """The hero's face seen from the front, 32x32, as palette letters."""
    cx, cy, r = 15.5, 17.0, 12.5
    tips = [(2.0, 9.0), (5.0, 3.0), (11.0, 0.5), (16.0, 0.0), (21.0, 0.5),
            (27.0, 3.0), (30.0, 9.0)]
    rows = []
    for y in range(32):
        line = []
        for x in range(32):
            px, py = x + 0.5, y + 0.5
            dx, dy = px - cx, py - cy
            d2 = dx * dx + dy * dy
            ch = "."
            spike = any(inside_triangle(px, py, tip,
                                        (cx + (tip[0] - cx) * 0.45 - 5.0, cy + (tip[1] - cy) * 0.45),
                                        (cx + (tip[0] - cx) * 0.45 + 5.0, cy + (tip[1] - cy) * 0.45))
                        for tip in tips)
            if spike and py < cy:
                ch = "O"
            if d2 <= r * r:
                ch = "O" if d2 > (r - 2.0) * (r - 2.0) else "o"
            fx, fy = (px - 15.5) / 10.0, (py - 18.5) / 8.5
            if fx * fx + fy * fy <= 1.0:
                ch = "s"
            if 28 <= y <= 29 and 7 <= x <= 24:
                ch = "b" if y == 28 else "r"
            if 30 <= y <= 31 and 9 <= x <= 22:
                ch = "o"
            line.append(ch)
        rows.append("".join(line))
    for x, y, pattern in ICON_FEATURES:
        rows = stamp(rows, x, y, [p.replace(".", " ") for p in pattern])
    return rows


def make_icon():
    grid = []
    for row in icon_art():
        assert len(row) == 32, row
        grid.append([None if ch == "." else PALETTE[ch] for ch in row])
    # Ink ring around the face, as on the sprites.
    ringed = [row[:] for row in grid]
    for y in range(32):
        for x in range(32):
            if grid[y][x] is None:
                for dx, dy in ((1, 0), (-1, 0), (0, 1), (0, -1)):
                    nx, ny = x + dx, y + dy
                    if 0 <= nx < 32 and 0 <= ny < 32 and grid[ny][nx] not in (None, INK):
                        ringed[y][x] = INK
                        break
    palette = [BLACK]
    index = {BLACK: 0}
    rows = []
    for row in ringed:
        out = []
        for c in row:
            c = BLACK if c is None else c
            if c not in index:
                index[c] = len(palette)
                palette.append(c)
            out.append(index[c])
        rows.append(out)
    return palette, rows


# ---------------------------------------------------------------------------
# Sound effects
# ---------------------------------------------------------------------------

SINE_SIZE = 4096
SINE = [fsin(2.0 * PI * i / SINE_SIZE) for i in range(SINE_SIZE)]


def osc(phase):
    """Table sine of a phase measured in cycles."""
    p = (phase - int(phase)) * SINE_SIZE
    i = int(p)
    f = p - i
    return SINE[i % SINE_SIZE] * (1.0 - f) + SINE[(i + 1) % SINE_SIZE] * f


def make_click():
    """A round, bright pop: a quick downward blip with a soft tick on top."""
    n = int(RATE * 0.06)
    rng = Rng(0xC11C)
    out = []
    phase = 0.0
    env = 1.0
    for i in range(n):
        t = i / n
        freq = 1500.0 - 800.0 * t if t < 0.5 else 1100.0 - 400.0 * (t - 0.5)
        phase += freq / RATE
        attack = min(1.0, i / (RATE * 0.002))
        env *= 0.99935 if i > 60 else 1.0
        tail = 1.0 - t
        s = osc(phase) * 0.8 + osc(phase * 2.0) * 0.18
        if i < 90:
            s += (rng.unit() - 0.5) * 0.5 * (1.0 - i / 90.0)
        out.append(int(s * attack * env * tail * tail * 18000.0))
    return out


def make_knockout():
    """A sliding 'pwoo' that sinks an octave and a half with a wobble."""
    n = int(RATE * 0.7)
    rng = Rng(0xB0B0)
    out = []
    phase = 0.0
    for i in range(n):
        t = i / n
        glide = 1.0 - t
        freq = 190.0 + 560.0 * glide * glide
        wobble = 1.0 + 0.045 * osc(t * 0.7 * 11.0)
        phase += freq * wobble / RATE
        if i < RATE * 0.015:
            env = i / (RATE * 0.015)
        elif t < 0.72:
            env = 1.0
        else:
            env = (1.0 - t) / 0.28
        tremolo = 1.0 - 0.12 * (0.5 + 0.5 * osc(t * 0.7 * 7.0))
        s = osc(phase) * 0.72 + osc(phase * 2.0) * 0.2 + osc(phase * 3.0) * 0.06
        if i < RATE * 0.012:  # the breathy 'p'
            s += (rng.unit() - 0.5) * 0.6 * (1.0 - i / (RATE * 0.012))
        out.append(int(s * env * tremolo * 20000.0))
    return out


# ---------------------------------------------------------------------------
# Music
# ---------------------------------------------------------------------------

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
    conductor = Track("Quillobe level")
    conductor.meta(0, tempo_event(144))
    conductor.meta(0, b"\xff\x58\x04\x04\x02\x18\x08")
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
    tracks = [conductor, lead, glock, comp, bass, drums]
    return midi_file([t.events for t in tracks])


def make_fanfare():
    """A bright, short brass fanfare for the hero arriving home."""
    trip = TPQ // 3
    conductor = Track("Home")
    conductor.meta(0, tempo_event(120))
    conductor.meta(0, b"\xff\x58\x04\x04\x02\x18\x08")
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
    tracks = [conductor, trumpet, brass, low, timp, drums]
    return midi_file([t.events for t in tracks])


# ---------------------------------------------------------------------------
# Read-back checks: decode every file independently of the encoders above
# ---------------------------------------------------------------------------

class AssetError(Exception):
    pass


def need(condition, message):
    if not condition:
        raise AssetError(message)


def read_bmp(data):
    need(data[:2] == b"BM", "not a BMP")
    size, _, _, offset = struct.unpack_from("<IHHI", data, 2)
    need(size == len(data), "BMP size field is wrong")
    (hsize, width, height, planes, bits, comp, _, _, _, used, _) = \
        struct.unpack_from("<IiiHHIIiiII", data, 14)
    need(hsize == 40 and planes == 1 and comp == 0, "unexpected BMP header")
    need(height > 0, "BMP must be stored bottom-up")
    palette = []
    if bits == 8:
        count = used or 256
        for i in range(count):
            b, g, r, _ = data[54 + 4 * i:58 + 4 * i]
            palette.append((r, g, b))
    stride = (width * bits // 8 + 3) & ~3
    need(offset + stride * height == len(data), "BMP pixel data has the wrong size")
    rows = []
    for y in range(height):
        base = offset + (height - 1 - y) * stride
        if bits == 24:
            rows.append([(data[base + 3 * x + 2], data[base + 3 * x + 1], data[base + 3 * x])
                         for x in range(width)])
        elif bits == 8:
            rows.append([palette[data[base + x]] for x in range(width)])
        else:
            raise AssetError("unexpected BMP depth %d" % bits)
    return width, height, bits, rows


def read_wav(data):
    need(data[:4] == b"RIFF" and data[8:12] == b"WAVE", "not a WAV")
    need(struct.unpack_from("<I", data, 4)[0] == len(data) - 8, "RIFF size is wrong")
    pos = 12
    fmt = None
    frames = None
    while pos < len(data):
        tag, size = data[pos:pos + 4], struct.unpack_from("<I", data, pos + 4)[0]
        if tag == b"fmt ":
            fmt = struct.unpack_from("<HHIIHH", data, pos + 8)
        elif tag == b"data":
            frames = size // 2
            need(pos + 8 + size == len(data), "data chunk size is wrong")
        pos += 8 + size
    need(fmt == (1, 1, RATE, RATE * 2, 2, 16), "WAV must be 16-bit mono PCM at 22050 Hz")
    need(frames is not None, "WAV has no data")
    return frames / RATE


def read_midi(data):
    """Returns (format, division, tracks, seconds) of a standard MIDI file."""
    need(data[:4] == b"MThd", "not a MIDI file")
    hlen, fmt, ntracks, division = struct.unpack_from(">IHHH", data, 4)
    need(hlen == 6, "MIDI header length")
    pos = 8 + hlen
    tempo_changes = []
    last_tick = 0
    notes = 0
    channels = set()
    for _ in range(ntracks):
        need(data[pos:pos + 4] == b"MTrk", "MIDI track chunk missing")
        length = struct.unpack_from(">I", data, pos + 4)[0]
        p, end = pos + 8, pos + 8 + length
        tick = 0
        status = None
        ended = False
        on = {}
        while p < end:
            delta = 0
            while True:
                byte = data[p]
                p += 1
                delta = (delta << 7) | (byte & 0x7F)
                if not byte & 0x80:
                    break
            tick += delta
            if data[p] & 0x80:
                status = data[p]
                p += 1
            need(status is not None, "running status without a status byte")
            if status == 0xFF:
                kind = data[p]
                size = data[p + 1]
                payload = data[p + 2:p + 2 + size]
                p += 2 + size
                if kind == 0x51:
                    tempo_changes.append((tick, int.from_bytes(payload, "big")))
                if kind == 0x2F:
                    ended = True
                    need(p == end, "data after end of track")
                continue
            need(status < 0xF0, "unexpected system event")
            kind = status & 0xF0
            width = 1 if kind in (0xC0, 0xD0) else 2
            args = data[p:p + width]
            p += width
            key = (status & 0x0F, args[0])
            if kind == 0x90 and args[1] > 0:
                need(key not in on, "note started twice without an end")
                on[key] = tick
                notes += 1
                channels.add(status & 0x0F)
            elif kind == 0x80 or (kind == 0x90 and args[1] == 0):
                need(key in on, "note ended that never started")
                del on[key]
            last_tick = max(last_tick, tick)
        need(ended, "track without an end marker")
        need(not on, "notes left hanging at the end of a track")
        pos = end
    need(pos == len(data), "trailing bytes after the last track")
    # Seconds up to the last event, following the tempo map.
    tempo_changes.sort()
    seconds = 0.0
    at, us = 0, 500000
    for tick, new in tempo_changes:
        seconds += (tick - at) * us / 1e6 / division
        at, us = tick, new
    seconds += (last_tick - at) * us / 1e6 / division
    return fmt, division, ntracks, seconds, notes, channels


def cell_pixels(rows, n):
    top, left = (n // SHEET_COLS) * CELL, (n % SHEET_COLS) * CELL
    return [rows[top + y][left + x] for y in range(CELL) for x in range(CELL)]


def check_outputs(files):
    width, height, bits, rows = read_bmp(files["haikei1.bmp"])
    need((width, height, bits) == (640, 480, 24), "background must be 640x480x24")
    need(all(p != BLACK for row in rows for p in row),
         "the background must not use pure black: it would vanish")

    width, height, bits, rows = read_bmp(files["vobbin20.bmp"])
    need((width, height, bits) == (600, 180, 24), "sprite sheet must be 600x180x24")
    kinds = {1, 2, 3, 5, 6, 7, 8, 10, 12, 13, 15, 17}
    tiles = {2, 3, 4, 6, 7, 8, 9, 10, 11, 12, 13, 18, 19, 20, 21, 22, 23}
    wall = {134 + 30 * r + c for r in range(4) for c in range(4)}
    notches = {254, 255, 256, 257}
    drawn = set(wall) | notches
    for row in range(4):
        drawn |= {row * 30 + k for k in kinds}
    for row in range(4, 6):
        drawn |= {row * 30 + t for t in tiles}
    for n in range(SHEET_COLS * SHEET_ROWS):
        px = cell_pixels(rows, n)
        blank_cell = all(p == BLACK for p in px)
        if n in drawn:
            need(not blank_cell, "sheet cell %d should hold a picture" % n)
        else:
            need(blank_cell, "sheet cell %d must stay transparent" % n)
    for n in wall:
        # Wall pieces only lose their rounded outer corners.
        holes = sum(1 for p in cell_pixels(rows, n) if p == BLACK)
        need(holes <= 12, "wall piece %d lets the background through" % n)
    for n in notches:
        painted = sum(1 for p in cell_pixels(rows, n) if p != BLACK)
        need(0 < painted <= 16, "inner-corner overlay %d should be a small corner" % n)
    for n in (256, 257):
        # These sit inside unbroken brickwork wherever a ramp fills the notch.
        need(all(p == BLACK or (p[0] > p[1] and p[0] >= 60) for p in cell_pixels(rows, n)),
             "upper inner-corner overlay %d may hold only brick and mortar colours" % n)

    seconds = read_wav(files["pi08.wav"])
    need(0.04 <= seconds <= 0.08, "click should last 40-80 ms")
    seconds = read_wav(files["puu79_a.wav"])
    need(0.5 <= seconds <= 0.8, "knock-out sound should last 0.5-0.8 s")

    fmt, division, ntracks, seconds, notes, channels = read_midi(files["FIELD2_D.MID"])
    need(fmt == 1 and division == 480, "level tune must be format 1 at 480 ticks")
    need(50.0 <= seconds <= 75.0, "level tune should last about a minute")
    need(9 in channels and len(channels) >= 3, "level tune needs melody, bass and drums")
    fmt, division, ntracks, seconds, notes, channels = read_midi(files["KQ-ji01.mid"])
    need(2.5 <= seconds <= 5.0, "home fanfare should last 3-5 s")

    width, height, bits, rows = read_bmp(files["brenvik-icon.bmp"])
    need((width, height, bits) == (32, 32, 8), "icon must be 32x32 with a palette")


# ---------------------------------------------------------------------------

def build_all():
    palette, icon_rows = make_icon()
    return {
        "haikei1.bmp": bmp24(640, 480, make_background()),
        "vobbin20.bmp": bmp24(600, 180, make_sheet()),
        "pi08.wav": wav16(make_click()),
        "puu79_a.wav": wav16(make_knockout()),
        "FIELD2_D.MID": make_level_tune(),
        "KQ-ji01.mid": make_fanfare(),
        "brenvik-icon.bmp": bmp8(32, 32, palette, icon_rows),
    }


def folder_of(name):
    """The icon is compiled into the program (kit/embed_icon.cmake) rather than
    loaded from the working folder, so it stays out of assets/."""
    return "kit" if name == "brenvik-icon.bmp" else "assets"


def main(argv):
    here = os.path.dirname(os.path.abspath(__file__))
    out_root = argv[1] if len(argv) > 1 else os.path.dirname(here)
    files = build_all()
    try:
        check_outputs(files)
    except AssetError as err:
        print("make_assets: %s" % err, file=sys.stderr)
        return 1
    for name in sorted(files):
        out_dir = os.path.join(out_root, folder_of(name))
        os.makedirs(out_dir, exist_ok=True)
        with open(os.path.join(out_dir, name), "wb") as f:
            f.write(files[name])
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
