"""The wall block: brickwork, rims on its open sides, rounded outer corners,
the overlays for inner corners, and the brick slopes of ramps and ceilings."""

from .drawing import CELL, blank, hash2, shade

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


def rim_colour(side, d):
    """The rim of an open side, d pixels in from its edge (1 to 3)."""
    return RIM_INK if d == 1 else RIM[side][d - 2]


def side_distance(side, x, y):
    return {"U": y + 1, "D": CELL - y, "L": x + 1, "R": CELL - x}[side]


def wall_piece(open_sides):
    grid = blank()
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
                continue
            if colour is None and order:
                near = min(order, key=lambda s: dist[s])
                d = dist[near]
                if d <= 3:
                    colour = rim_colour(near, d)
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
    grid = blank()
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
            # The column part continues the side rim of the wall below; the
            # row part continues the bottom rim of the wall beside.
            side = ("L" if "L" in corner else "R") if dx > dy else "D"
            grid[y][x] = rim_colour(side, d)
    return grid


def slope(side, depth):
    """Brickwork on one side of a diagonal, rimmed as the wall's open side
    `side`; depth(x, y) counts pixels in from the diagonal, negative outside."""
    grid = blank()
    for y in range(CELL):
        for x in range(CELL):
            d = depth(x, y) + 1
            if d >= 1:
                grid[y][x] = rim_colour(side, d) if d <= 3 else wall_texture(x, y)
    return grid
