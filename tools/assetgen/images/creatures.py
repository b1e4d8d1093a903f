"""The creatures, drawn facing right: the hero, the walkers, and the hero
knocked out and at home."""

from .drawing import CELL, blank, sprite, stamp, with_rows

CLEAR_ROW = "." * CELL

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
HERO_A = HERO_TOP + HERO_FEET_A + [CLEAR_ROW]
HERO_B = HERO_TOP + HERO_FEET_B + [CLEAR_ROW]


SPARKLE = [" y ", "yiy", " y "]


def with_sparkles(rows, centres):
    for x, y in centres:
        rows = stamp(rows, x - 1, y, SPARKLE)
    return rows


def hero_knocked_out(frame):
    # Upside down: the smile turns into a frown on its own, the eye into a cross.
    rows = list(reversed(HERO_A))
    rows = stamp(rows, 13, 11, ["ksk", "sks", "ksk"])
    stars = [(2, 2), (16, 4), (9, 0)] if frame == 0 else [(5, 0), (17, 1), (1, 5)]
    return with_sparkles(rows, stars)


def hero_home(frame):
    rows = HERO_A if frame == 0 else HERO_B
    # Eyes shut in a grin, mouth wide open, a paw waving.
    rows = stamp(rows, 13, 6, ["sskss", "sksks", "sssss"])
    rows = stamp(rows, 13, 9, ["skkkks", "skrrks", "sskkss"])
    rows = stamp(rows, 17, 11, [" ss", "sss", " s "])
    if frame == 1:  # a little hop
        rows = rows[1:] + [CLEAR_ROW]
    sparkles = [(1, 1), (18, 2), (2, 13)] if frame == 0 else [(3, 0), (18, 15), (1, 9)]
    return with_sparkles(rows, sparkles)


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
    return blank()[:rows] + grid[:CELL - rows]
