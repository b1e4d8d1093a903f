"""The release program's window icon: the hero's face seen from the front."""

from .drawing import BLACK, outlined, parse_art, stamp

SIZE = 32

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
    """The face as art rows of palette letters."""
    cx, cy, r = 15.5, 17.0, 12.5
    tips = [(2.0, 9.0), (5.0, 3.0), (11.0, 0.5), (16.0, 0.0), (21.0, 0.5),
            (27.0, 3.0), (30.0, 9.0)]
    rows = []
    for y in range(SIZE):
        line = []
        for x in range(SIZE):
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
    """(palette, rows of palette indices): the face ringed in ink as the
    sprites are, black (index 0) where transparent."""
    ringed = outlined(parse_art(icon_art(), SIZE))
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
