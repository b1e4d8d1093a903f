"""The background: dusk over distant hills, a castle, stars and the moon."""

import math

from ..maths import Rng, fsin
from .drawing import NEIGHBOURS, clamp8, mix, shade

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
            for ddx, ddy in NEIGHBOURS:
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
