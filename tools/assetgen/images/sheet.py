"""The sprite sheet: where every picture sits, black where transparent.

A creature's column is its kind, a tile's column its tile code: the game
finds each picture by that number and the frame's row."""

from .creatures import creature_frames
from .drawing import BLACK, CELL, mirrored
from .tiles import tile_frames
from .walls import notch_overlay, wall_piece

SHEET_COLS, SHEET_ROWS = 30, 9

WALL_PIECES = {  # sheet column, sheet row -> open sides
    (14, 4): "UL", (15, 4): "U", (16, 4): "UR", (17, 4): "ULR",
    (14, 5): "L", (15, 5): "", (16, 5): "R", (17, 5): "LR",
    (14, 6): "DL", (15, 6): "D", (16, 6): "DR", (17, 6): "DLR",
    (14, 7): "UDL", (15, 7): "UD", (16, 7): "UDR", (17, 7): "UDLR",
}
NOTCHES = {(14, 8): "DL", (15, 8): "DR", (16, 8): "UL", (17, 8): "UR"}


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
