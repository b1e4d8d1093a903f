#!/usr/bin/env python3
"""Checks the replay tool's contract: input format, frame numbering, --every,
the keys of each line and what frame 0 and frame 1 carry; bad input refused
by line; input and output streamed, in memory that does not grow; the working
folder gone on every way out."""
import contextlib
import json
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import threading
import time

tool, program = sys.argv[1], sys.argv[2]
board_size = {"brenvik": 884, "tolvane": 850}[program]
HUGE = "0 0 0 0 0 100000000\n"  # the largest count: hours of frames


def replay(script, *args, env=None):
    run = subprocess.run([tool, *args], input=script, capture_output=True, text=True, timeout=120, env=env)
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


@contextlib.contextmanager
def fresh_tmpdir(what):
    """A TMPDIR of the case's own, which must be empty again afterwards."""
    tmp = tempfile.mkdtemp(prefix="replay-contract-")
    try:
        yield tmp, {**os.environ, "TMPDIR": tmp}
        left = os.listdir(tmp)
        check(not left, f"{what}: left behind {left}")
    finally:
        shutil.rmtree(tmp)


def with_signals(default=(), ignored=()):
    """Starts the child with these signals at their default action or ignored,
    whatever the test runner's own settings."""
    def set_up():
        for s in default:
            signal.signal(s, signal.SIG_DFL)
        for s in ignored:
            signal.signal(s, signal.SIG_IGN)
    return set_up


def ended(proc, what, timeout=60):
    """Waits for the tool to end and gives its resource usage; one still
    running after the timeout is killed and reported, and gives None."""
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        pid, status, usage = os.wait4(proc.pid, os.WNOHANG)
        if pid:
            proc.returncode = os.waitstatus_to_exitcode(status)
            return usage
        time.sleep(0.01)
    proc.kill()
    proc.wait()
    check(False, f"{what}: still running after {timeout} s")
    return None


# Bad numbers and lines: each refused with exit 2 and one line on stderr that
# names the line (or the option).  A bad option is refused before anything
# runs; a bad line once the frames of the lines before it have been written
# (GOOD's six, after frame 0), and nothing after it is read.  A line past the
# frame total (2,000,000,000 frames) is refused likewise, but only after the
# frames before it have run, which no test can wait for.
GOOD = "# a comment\n\n0 0 0 0 0 5\n1 1 1 0 0 # another\n"
bad = [
    # (what, arguments, script, the message names)
    ("a count that overflows", [], "0 0 0 0 0 99999999999999999999\n", "line 1"),
    ("a count in exponent form", [], "0 0 0 0 0 1e3\n", "line 1"),
    ("a count past the largest", [], "0 0 0 0 0 100000001\n", "line 1"),
    ("a negative count", [], "0 0 0 0 0 -1\n", "line 1"),
    ("trailing junk", [], "0 0 0 0 0 3x\n", "line 1"),
    ("a plus sign", [], "+1 0 0 0 0\n", "line 1"),
    ("a fraction", [], "0 1.5 0 0 0\n", "line 1"),
    ("a hexadecimal number", [], "0x10 0 0 0 0\n", "line 1"),
    ("x past an int", [], "2147483648 0 0 0 0\n", "line 1"),
    ("y below an int", [], "0 -2147483649 0 0 0\n", "line 1"),
    ("a button past the three", [], "0 0 8 0 0\n", "line 1"),
    ("negative buttons", [], "0 0 -1 0 0\n", "line 1"),
    ("space held as 2", [], "0 0 0 2 0\n", "line 1"),
    ("escape held as -1", [], "0 0 0 0 -1\n", "line 1"),
    ("a word", [], "1 2 x 0 0\n", "line 1"),
    ("a short line", [], "1 2 3\n", "line 1"),
    ("a long line", [], "0 0 0 0 0 1 1\n", "line 1"),
    ("a bad line after good ones", [], GOOD + "0 0 0 0 0 99999999999999999999\n" + GOOD, "line 5"),
    ("a line too long", [], "0 0 0 0 0 1 # " + "x" * 4096 + "\n", "line 1"),
    ("a line without end", [], "0" * 1_000_000, "line 1"),
    ("a long line after good ones", [], GOOD + "#" * 5000, "line 5"),
    ("a bad line after good ones, --check", ["--check"], GOOD + "1 2 3\n", "line 5"),
    ("--every in exponent form", ["--every", "1e3"], GOOD, "--every"),
    ("--every 0", ["--every", "0"], GOOD, "--every"),
    ("--every that overflows", ["--every", "99999999999999999999"], GOOD, "--every"),
    ("--every with trailing junk", ["--every", "3x"], GOOD, "--every"),
    ("--every without N", ["--every"], GOOD, "usage"),
]
for what, args, script, names in bad:
    with fresh_tmpdir(what) as (tmp, env):
        code, frames, err = replay(script, *args, env=env)
        written = list(range(7)) if not args and script.startswith(GOOD) else []
        check(code == 2 and [f["frame"] for f in frames] == written,
              f"{what}: exit code {code}, {len(frames)} frames written")
        check(names in err and len(err.splitlines()) == 1, f"{what}: message {err!r}")

# A working folder that cannot be made: a clear message and exit 2, no falling
# back to another folder.
with fresh_tmpdir("an unusable TMPDIR") as (tmp, env):
    a_file = os.path.join(tmp, "a-file")
    open(a_file, "w").close()
    for what, tmpdir in [("a missing TMPDIR", os.path.join(tmp, "missing")), ("a file as TMPDIR", a_file)]:
        code, frames, err = replay(GOOD, env={**env, "TMPDIR": tmpdir})
        check(code == 2 and not frames, f"{what}: exit code {code}, {len(frames)} frames written")
        check(f"TMPDIR={tmpdir}" in err and len(err.splitlines()) == 1, f"{what}: message {err!r}")
    os.remove(a_file)

# The largest count through `head -n 3`: the frames come as they are made, so
# head gets its three promptly, and the tool ends by the broken pipe (or, with
# SIGPIPE ignored, by a failed write) with its folder gone and its memory small
# (holding the frames would take gigabytes).
for what, set_up, ends in [
    ("head, SIGPIPE at its default", with_signals(default=[signal.SIGPIPE]), -signal.SIGPIPE),
    ("head, SIGPIPE ignored", with_signals(ignored=[signal.SIGPIPE]), 2),
]:
    with fresh_tmpdir(what) as (tmp, env):
        proc = subprocess.Popen([tool], stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                stderr=subprocess.PIPE, env=env, preexec_fn=set_up)
        head = subprocess.Popen(["head", "-n", "3"], stdin=proc.stdout, stdout=subprocess.PIPE)
        proc.stdout.close()
        proc.stdin.write(HUGE.encode())
        proc.stdin.close()
        shown, _ = head.communicate(timeout=60)
        check([json.loads(line)["frame"] for line in shown.splitlines()] == [0, 1, 2], f"{what}: frames 0 to 2")
        usage = ended(proc, what)
        err = proc.stderr.read().decode()
        proc.stderr.close()
        if usage:
            check(proc.returncode == ends, f"{what}: exit code {proc.returncode}, not {ends}")
            check(ends != 2 or "Broken pipe" in err, f"{what}: message {err!r}")
            check(usage.ru_maxrss < 500_000, f"{what}: peak memory {usage.ru_maxrss} kB")

# Input and output streamed: the frames of a line are written before the
# next line is read, so a reader sees them while the input is still open.
with fresh_tmpdir("streamed") as (tmp, env):
    proc = subprocess.Popen([tool], stdin=subprocess.PIPE, stdout=subprocess.PIPE, env=env)
    watchdog = threading.Timer(60, proc.kill)  # a tool that holds its frames back would hang the test
    watchdog.start()
    proc.stdin.write(b"0 0 0 0 0 1\n")
    proc.stdin.flush()
    first = [proc.stdout.readline() for _ in range(2)]
    streamed = all(first) and proc.poll() is None
    check(streamed and [json.loads(line)["frame"] for line in first] == [0, 1],
          "streamed: frames 0 and 1 written while the input is open")
    if streamed:
        proc.stdin.write(b"0 0 0 0 0 1\n")
        proc.stdin.close()
        rest = proc.stdout.read().splitlines()
        check([json.loads(line)["frame"] for line in rest] == [2], "streamed: the next line's frame after it")
        check(proc.wait() == 0, f"streamed: exit code {proc.returncode}")
    watchdog.cancel()
    proc.kill()
    proc.wait()
    with contextlib.suppress(BrokenPipeError):
        proc.stdin.close()
    proc.stdout.close()


def resident_kb(pid):
    with open(f"/proc/{pid}/status") as status:
        return next(int(line.split()[1]) for line in status if line.startswith("VmRSS:"))


# Endless input that runs no frame, as fast as `yes` writes it: the tool keeps
# reading without holding on to anything, and a stop signal ends it.
with fresh_tmpdir("endless input of count 0") as (tmp, env):
    yes = subprocess.Popen(["yes", "0 0 0 0 0 0"], stdout=subprocess.PIPE)
    proc = subprocess.Popen([tool], stdin=yes.stdout, stdout=subprocess.PIPE, env=env,
                            preexec_fn=with_signals(default=[signal.SIGTERM]))
    yes.stdout.close()
    time.sleep(1)
    early = resident_kb(proc.pid)
    time.sleep(3)
    late = resident_kb(proc.pid)
    check(proc.poll() is None, "endless input: still reading")
    check(late - early < 16_000, f"endless input: memory grew from {early} kB to {late} kB")
    proc.send_signal(signal.SIGTERM)
    usage = ended(proc, "endless input")
    yes.kill()
    yes.wait()
    check(proc.stdout.read() == b"", "endless input: no frame")
    proc.stdout.close()
    if usage:
        check(proc.returncode == -signal.SIGTERM, f"endless input: exit code {proc.returncode}")
        check(usage.ru_maxrss < 500_000, f"endless input: peak memory {usage.ru_maxrss} kB")

# A signal in the middle of a long run: the writer blocked on a full pipe that
# nobody reads, --check busy with its frames, and the tool waiting for input
# that does not come.  The tool ends by the signal (no summary from --check),
# with its folder gone.
for sig in [signal.SIGINT, signal.SIGTERM]:
    for args, script, then_close in [([], HUGE, True), (["--check"], HUGE, True), ([], "0 0 0 0 0 1\n", False)]:
        what = f"{sig.name} with {args or ('output to a full pipe' if then_close else 'input still to come')}"
        with fresh_tmpdir(what) as (tmp, env):
            proc = subprocess.Popen([tool, *args], stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                    stderr=subprocess.PIPE, env=env, preexec_fn=with_signals(default=[sig]))
            proc.stdin.write(script.encode())
            proc.stdin.flush()
            if then_close:
                proc.stdin.close()
            deadline = time.monotonic() + 60
            while not os.listdir(tmp) and proc.poll() is None and time.monotonic() < deadline:
                time.sleep(0.01)
            check(len(os.listdir(tmp)) == 1, f"{what}: one working folder while it runs")
            time.sleep(0.2)  # into the frames: the pipe fills, --check is at work, the input has run dry
            proc.send_signal(sig)
            if ended(proc, what):
                check(proc.returncode == -sig, f"{what}: exit code {proc.returncode}")
                check(not args or proc.stdout.read() == b"", f"{what}: no summary")
            proc.stdin.close()
            proc.stdout.close()
            proc.stderr.close()

if failures:
    print("\n".join("FAILED: " + f for f in failures))
    sys.exit(1)
print(f"replay contract holds for {program}")
