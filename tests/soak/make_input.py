#!/usr/bin/env python3
"""Random but plausible play for the replay tool, the same for a given seed.

    make_input.py SEED FRAMES [--escape] > script

Writes exactly FRAMES frames of "x y buttons space escape [count]" lines: a
cursor that wanders over the board and far off it, clicks, holds and drags
over the tiles that the rules act on, and a space-key restart now and then.
Escape is never pressed, except on the very last frame with --escape;
without it the script simply runs out and the window counts as closed.
"""

import argparse
import random
import sys

CELL = 20
COLUMNS = 34  # board columns, the two right of the window included

# Screen cells (row, column) of the tiles in the two programs' levels: the
# ones a click acts on, and the ones the rules test as objects pass.  Both
# programs get both lists; a click where the other level has a tile is as
# good a test as any.
ACTION_CELLS = [
    # release: blocks
    (3, 3), (5, 7), (5, 17), (5, 18), (5, 19), (8, 9), (9, 3), (9, 9), (9, 24),
    (10, 19), (12, 30), (15, 17), (15, 18), (15, 19), (18, 23),
    # test: ghost blocks
    (3, 4), (3, 6), (3, 8), (4, 8), (5, 7), (8, 5), (8, 15), (9, 5), (10, 5),
    (11, 12), (12, 12), (13, 12), (14, 12),
    # test: the three switch blocks and the bomb under them
    (5, 11), (5, 12), (5, 13), (6, 12),
    # test: spawners
    (2, 12), (2, 13), (2, 14), (2, 15), (2, 16), (2, 17), (2, 18), (18, 14), (19, 10),
]
PASSIVE_CELLS = [
    # release: the goal, ramps rising left and right, ceiling corners
    (22, 28),
    (3, 12), (4, 3), (4, 14), (4, 25), (5, 16), (6, 17), (9, 23), (10, 5), (12, 19),
    (13, 6), (17, 4), (18, 5), (22, 22),
    (3, 10), (4, 9), (4, 22), (7, 27), (8, 25), (9, 20), (10, 7), (10, 17), (11, 15),
    (12, 12), (13, 9), (13, 26), (14, 22), (15, 15), (15, 20), (16, 14), (16, 19),
    (19, 28), (20, 26), (22, 15),
    (1, 13), (2, 20), (3, 27), (1, 9), (2, 8), (8, 4), (9, 13),
    # test: ramps
    (3, 2), (4, 5), (7, 1), (8, 2), (9, 3), (9, 9), (10, 4), (12, 10), (13, 11),
    (3, 10), (4, 9), (9, 8), (10, 7),
    # where the heroes and the walker start
    (3, 2), (3, 23), (0, 1),
]

# Pixel values on and around the edges of the window and of the board
# (cell 0 spans -19..19 since the game divides without flooring).
EDGE_X = [-1000, -41, -40, -21, -20, -19, -1, 0, 1, 19, 20, 639, 640, 659, 660, 679, 680, 700]
EDGE_Y = [-1000, -41, -40, -21, -20, -19, -1, 0, 1, 19, 20, 479, 480, 499, 500, 519, 520, 540]


def pixel(cell):
    """A pixel that the game's truncating division maps to `cell`."""
    return cell * CELL + 10 if cell >= 0 else cell * CELL - 10


class Script:
    def __init__(self, frames):
        self.left = frames
        self.lines = []
        self.last = None  # (fields, count) of the line being built

    def put(self, x, y, buttons, space, count=1):
        count = min(count, self.left)
        if count <= 0:
            return
        self.left -= count
        fields = (x, y, buttons, space, 0)
        if self.last and self.last[0] == fields:
            self.last[1] += count
        else:
            self.flush()
            self.last = [fields, count]

    def flush(self):
        if self.last:
            fields, count = self.last
            text = " ".join(map(str, fields))
            self.lines.append(text if count == 1 else f"{text} {count}")
        self.last = None


class Player:
    def __init__(self, rng, script):
        self.rng = rng
        self.out = script
        self.x, self.y = 320, 240
        self.buttons = 0
        # How often this player restarts; it changes now and then, so that
        # some stretches run long enough for objects to wander far away.
        self.restart_chance = 0.04

    def press_value(self):
        # Mostly the left button alone; sometimes with (or only) the others,
        # which the game must ignore.
        return self.rng.choice([1, 1, 1, 1, 3, 5, 7, 2, 4, 6])

    def target(self):
        rng = self.rng
        pick = rng.random()
        if pick < 0.55:
            r, k = rng.choice(ACTION_CELLS if pick < 0.40 else PASSIVE_CELLS)
            if rng.random() < 0.15:
                # The same element reached through a neighbouring row: the
                # board's element arithmetic wraps a column past 33 into the
                # next row, so (r - j, k + 34 j) names the same cell.
                j = rng.choice([-3, -2, -1, 1, 2, 3])
                r, k = r - j, k + COLUMNS * j
            return pixel(k) + rng.randint(-9, 9), pixel(r) + rng.randint(-9, 9)
        if pick < 0.75:
            return rng.randint(-20, 699), rng.randint(-20, 539)
        if pick < 0.88:
            return rng.choice(EDGE_X), rng.choice(EDGE_Y)
        # Far off the window, as a captured mouse on a large desktop reports.
        return rng.randint(-20000, 20000), rng.randint(-20000, 20000)

    def frames(self, count, space=0):
        self.out.put(self.x, self.y, self.buttons, space, count)

    def glide_to(self, tx, ty, drag):
        """Moves the cursor to (tx, ty) a few pixels a frame."""
        self.buttons = self.press_value() if drag else 0
        speed = self.rng.randint(2, 40)
        while (self.x, self.y) != (tx, ty) and self.out.left > 0:
            self.x += max(-speed, min(speed, tx - self.x))
            self.y += max(-speed, min(speed, ty - self.y))
            self.frames(1)
        self.buttons = 0

    def step(self):
        rng = self.rng
        if rng.random() < 0.002:
            self.restart_chance = rng.choice([0.0, 0.01, 0.04, 0.04, 0.15])
        if rng.random() < self.restart_chance:
            # A tap or held for a while, now and then in the middle of a click.
            self.buttons = self.press_value() if rng.random() < 0.2 else 0
            self.frames(rng.choice([1, 1, 1, 2, 5, 30]), space=1)
            self.buttons = 0
            return
        pick = rng.random()
        if pick < 0.30:  # jump there and click
            self.x, self.y = self.target()
            self.frames(rng.randint(0, 3))
            self.buttons = self.press_value()
            self.frames(rng.choice([1, 1, 1, 2, 3, 8]))
            self.buttons = 0
            self.frames(rng.randint(1, 4))
        elif pick < 0.45:  # wander there, sometimes dragging
            tx, ty = self.target()
            if abs(tx - self.x) + abs(ty - self.y) > 3000:
                self.x, self.y = tx, ty  # too far to glide: jump
            else:
                self.glide_to(tx, ty, drag=rng.random() < 0.4)
        elif pick < 0.55:  # press and hold still
            self.x, self.y = self.target()
            self.buttons = self.press_value()
            self.frames(rng.randint(5, 300))
            self.buttons = 0
            self.frames(1)
        elif pick < 0.60:  # rapid clicks on one cell
            self.x, self.y = self.target()
            for _ in range(rng.randint(2, 8)):
                self.buttons = 1
                self.frames(1)
                self.buttons = 0
                self.frames(rng.randint(1, 2))
        else:  # let the level play out
            self.frames(int(rng.expovariate(1 / 150)) + 1)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("seed", type=int)
    parser.add_argument("frames", type=int)
    parser.add_argument("--escape", action="store_true", help="press Escape in the last frame")
    args = parser.parse_args()
    if args.frames < 1:
        parser.error("frames must be 1 or more")

    rng = random.Random(args.seed)
    script = Script(args.frames - 1 if args.escape else args.frames)
    player = Player(rng, script)
    while script.left > 0:
        player.step()
    script.flush()
    lines = [f"# seed {args.seed}, {args.frames} frames"] + script.lines
    if args.escape:
        lines.append(f"{player.x} {player.y} 0 0 1")
    sys.stdout.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()
