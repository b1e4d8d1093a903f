#!/usr/bin/env python3
"""Checks the replay tool's contract: input format, frame numbering, --every,
the keys of each line and what frame 0 and frame 1 carry."""
import json
import subprocess
import sys

tool, program = sys.argv[1], sys.argv[2]
board_size = {"brenvik": 884, "tolvane": 850}[program]


def replay(script, *args):
    run = subprocess.run([tool, *args], input=script, capture_output=True, text=True, timeout=120)
    return run.returncode, [json.loads(line) for line in run.stdout.splitlines()], run.stderr


failures = []


def check(condition, what):
    if not condition:
        failures.append(what)


script = """# three idle frames, then a click at the hero's cell held for two
0 0 0 0 0 3

45 65 1 0 0 2   # count given
"""
code, frames, _ = replay(script)
check(code == 0, f"exit code {code}")
check([f["frame"] for f in frames] == [0, 1, 2, 3, 4, 5], "one line per frame, frame 0 first")
keys = ["frame", "board", "objKind", "objX", "objY", "objDir", "objPhase", "objFall", "objSlashState",
        "objBob", "objBackslashState", "animPhase", "animCounter", "slowStep", "switchState", "blastTimer",
        "hitSoundState", "mouseCol", "mouseRow", "launchCount", "blits", "texts", "sounds", "music", "sleeps"]
for f in frames:
    check(list(f.keys()) == keys, f"keys of frame {f['frame']}")
    check(len(f["board"]) == board_size, "board size")
    check(all(len(f[k]) == 201 for k in keys[2:11]), "201 slots")
    check(f["launchCount"] == 1, "no counter file in the working folder: the count becomes 1")
start = frames[0]
check(start["music"] == ["FIELD2_D.MID"], "frame 0 starts the level music")
check(start["blits"] == [] and start["texts"] == [] and start["sleeps"] == [], "frame 0 draws nothing")
first = frames[1]
check(first["blits"][0] == ["haikei1.bmp", 0, 0], "each frame starts with the background")
check(all(isinstance(b[0], int) for b in first["blits"][1:]), "then sheet cells")
check(first["sleeps"] == [14], "the scripted clock paces the first frame")
check(first["music"] == [] and first["sounds"] == [], "an idle frame plays nothing")
check(frames[3]["mouseCol"] == 0 and frames[4]["mouseCol"] == 2 and frames[4]["mouseRow"] == 3, "the mouse cell of the scripted position")

code, every, _ = replay("0 0 0 0 0 7\n", "--every", "3")
check(code == 0 and [f["frame"] for f in every] == [0, 3, 6], "--every 3 keeps frame 0 and multiples of 3")

code, escaped, _ = replay("0 0 0 0 0 2\n0 0 0 0 1\n0 0 0 0 0 5\n")
check(code == 0 and [f["frame"] for f in escaped] == [0, 1, 2, 3], "Escape ends the run after its frame")

code, _, err = replay("1 2 3\n")
check(code == 2 and "line 1" in err, "a short line is refused")
code, _, err = replay("1 2 x 0 0\n")
check(code == 2, "a word is refused")

if failures:
    print("\n".join("FAILED: " + f for f in failures))
    sys.exit(1)
print(f"replay contract holds for {program}")
