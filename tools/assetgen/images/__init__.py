"""The pictures: the background, the sprite sheet and the program's icon."""

from ..encode import bmp8, bmp24
from ..readback import need, read_bmp
from .background import make_background
from .drawing import BLACK, CELL
from .icon import make_icon
from .sheet import SHEET_COLS, SHEET_ROWS, make_sheet


def files():
    palette, icon_rows = make_icon()
    return {
        "haikei1.bmp": bmp24(make_background()),
        "vobbin20.bmp": bmp24(make_sheet()),
        "brenvik-icon.bmp": bmp8(palette, icon_rows),
    }


def cell_pixels(rows, n):
    top, left = (n // SHEET_COLS) * CELL, (n % SHEET_COLS) * CELL
    return [rows[top + y][left + x] for y in range(CELL) for x in range(CELL)]


def check(files):
    """What the game relies on in each picture, read back from its bytes."""
    width, height, bits, rows = read_bmp(files["haikei1.bmp"])
    need((width, height, bits) == (640, 480, 24), "background must be 640x480x24")
    need(all(p != BLACK for row in rows for p in row),
         "the background must not use pure black: it would vanish")

    width, height, bits, rows = read_bmp(files["vobbin20.bmp"])
    need((width, height, bits) == (600, 180, 24), "sprite sheet must be 600x180x24")
    # The sheet cells the game draws from, by creature kind and tile code.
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

    width, height, bits, rows = read_bmp(files["brenvik-icon.bmp"])
    need((width, height, bits) == (32, 32, 8), "icon must be 32x32 with a palette")
