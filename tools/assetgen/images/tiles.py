"""The board tiles: crate, goal door, see-through and solid blocks, the switch
blocks, bomb and blast, cage, ramps and ceiling corners."""

from .drawing import (CELL, INK, NEIGHBOURS, PALETTE, blank, fill, frame_box, outlined,
                      shade, sprite, with_rows)
from .walls import slope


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
        for dx, dy in NEIGHBOURS:
            if 0 <= x + dx < CELL and 0 <= y + dy < CELL and g[y + dy][x + dx] is None:
                g[y + dy][x + dx] = (255, 220, 90)
    return outlined(g)


PADLOCK = [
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


def ramp(rises_left, blocked):
    """A wall-textured slope with the mossy lip along its walking surface."""
    if rises_left:
        g = slope("U", lambda x, y: y - x)
    else:
        g = slope("U", lambda x, y: y - (CELL - 1 - x))
    if blocked:
        # A padlock on the body of the slope.
        x0 = 2 if rises_left else CELL - 10
        y0 = 9
        for j, row in enumerate(PADLOCK):
            for i, ch in enumerate(row):
                if ch != ".":
                    g[y0 + j][x0 + i] = PALETTE[ch]
    return g


def ceiling_corner(wall_on_right):
    if wall_on_right:
        return slope("D", lambda x, y: x - y)
    return slope("D", lambda x, y: (CELL - 1 - x) - y)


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
