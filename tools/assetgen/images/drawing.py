"""What every picture is drawn with: colours, the sprite palette, and 20x20
cells as rows of (r, g, b), with None where the cell is transparent."""

CELL = 20
BLACK = (0, 0, 0)           # the transparent colour of the sheet and the icon
INK = (16, 16, 24)          # outlines: darkest drawn colour, never transparent
NEIGHBOURS = ((1, 0), (-1, 0), (0, 1), (0, -1))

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


# --- art: square pictures written as rows of palette letters, "." clear ----

def parse_art(rows, size=CELL):
    assert len(rows) == size, "art must be %d rows" % size
    grid = []
    for row in rows:
        assert len(row) == size, "art row must be %d wide: %r" % (size, row)
        grid.append([None if ch == "." else PALETTE[ch] for ch in row])
    return grid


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


def with_rows(rows, changes):
    rows = list(rows)
    for index, text in changes.items():
        rows[index] = text
    return rows


def sprite(rows, outline=True):
    grid = parse_art(rows)
    return outlined(grid) if outline else grid


# --- grids of colours -------------------------------------------------------

def blank():
    return [[None] * CELL for _ in range(CELL)]


def outlined(grid):
    """Rings every filled area with the ink colour (1 px, 4-connected)."""
    size = len(grid)
    out = [row[:] for row in grid]
    for y in range(size):
        for x in range(size):
            if grid[y][x] is not None:
                continue
            for dx, dy in NEIGHBOURS:
                nx, ny = x + dx, y + dy
                if 0 <= nx < size and 0 <= ny < size:
                    c = grid[ny][nx]
                    if c is not None and c != INK:
                        out[y][x] = INK
                        break
    return out


def mirrored(grid):
    return [list(reversed(row)) for row in grid]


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
