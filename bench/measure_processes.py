#!/usr/bin/env python3
"""The figures that need a display, written to WORK/process.json and
WORK/picture_sdl.json for bench/report.py: picture_sdl_bench, then, ROUNDS
times, a running brenvik and bench/minimal_sdl twice (playing the level's
tune, and silent), the three at the same moment for SECONDS.

    measure_processes.py BUILD WORK SECONDS ROUNDS

Each running program gets a private Xvfb of its own (tests/with_xvfb.sh), so
the three share neither an X server, whose CPU is counted beside each, nor
the keyboard focus, without which the game waits.  Run side by side, the
three meet the same load on a shared machine, and each round's ratios hold
even when the machine's speed drifts from one round to the next.
bench/run.sh starts this script with the assets copied into WORK/run.
"""
import glob, json, math, os, shutil, signal, statistics, subprocess, sys, threading, time

MONO = time.CLOCK_MONOTONIC


def now_ns():
    return time.clock_gettime_ns(MONO)


def threads(pid):
    """{thread id: (name, CPU time in ns)} for every live thread of pid."""
    found = {}
    for task in glob.glob(f"/proc/{pid}/task/*"):
        try:
            with open(task + "/schedstat") as s:
                ns = int(s.read().split()[0])
            with open(task + "/comm") as c:
                name = c.read().strip()
        except (OSError, ValueError, IndexError):
            continue
        found[int(task.rsplit("/", 1)[1])] = (name, ns)
    return found


def cpu_ns(pid):
    return sum(ns for _, ns in threads(pid).values())


def child_named(parent, name):
    """The pid of parent's child process called name, or None."""
    for stat in glob.glob("/proc/[0-9]*/stat"):
        try:
            with open(stat) as s:
                text = s.read()
        except OSError:
            continue
        comm = text[text.index("(") + 1:text.rindex(")")]
        ppid = int(text[text.rindex(")") + 2:].split()[1])
        if comm == name and ppid == parent:
            return int(stat.split("/")[2])
    return None


class Display:
    """A private Xvfb, started through tests/with_xvfb.sh and kept until
    close() (or until this script ends, which closes the keeper's input)."""

    def __init__(self):
        with_xvfb = os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))),
                                 "tests", "with_xvfb.sh")
        self.keeper = subprocess.Popen([with_xvfb, "sh", "-c", 'echo "$DISPLAY"; exec cat >/dev/null'],
                                       stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True)
        self.name = self.keeper.stdout.readline().strip()
        if not self.name:
            sys.exit("measure_processes.py: no Xvfb display")
        self.xserver = child_named(self.keeper.pid, "Xvfb")
        self.env = dict(os.environ, DISPLAY=self.name)

    def close(self):
        self.keeper.stdin.close()
        self.keeper.wait()


def xdotool(display, *args, timeout=5):
    try:
        r = subprocess.run(["xdotool", *args], env=display.env, capture_output=True, text=True,
                           timeout=timeout)
        return r.stdout.split()
    except subprocess.TimeoutExpired:
        return []


def poll_exit(pid, seconds):
    """(status, rusage) once pid has ended, or None after seconds."""
    end = time.monotonic() + seconds
    while True:
        got, status, usage = os.wait4(pid, os.WNOHANG)
        if got == pid:
            return status, usage
        if time.monotonic() >= end:
            return None
        time.sleep(0.02)


def percentile(values, p):
    s = sorted(values)
    return s[max(0, math.ceil(p / 100 * len(s)) - 1)]


def run_program(name, argv, caption, display, cwd, seconds, probe, work, startup_presents, together):
    """Starts argv on display, measures it for `seconds` once it runs, stops
    it with Escape.  The programs started at the same time with the same
    `together` barrier are measured over the same seconds."""
    presents_file = os.path.join(work, f"{name}.presents")
    env = dict(display.env, PRESENT_PROBE_OUT=presents_file,
               LD_PRELOAD=":".join(p for p in (probe, os.environ.get("LD_PRELOAD", "")) if p))
    launched = now_ns()
    proc = subprocess.Popen(argv, cwd=cwd, env=env, stdin=subprocess.DEVNULL,
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    result = {"name": name}
    ended = None
    try:
        window = None
        deadline = time.monotonic() + 10
        while window is None and time.monotonic() < deadline:
            ended = poll_exit(proc.pid, 0)
            if ended is not None:
                break
            found = xdotool(display, "search", "--name", f"^{caption}$")
            window = found[0] if found else None
            if window is None:
                time.sleep(0.05)
        if window is None:
            result["failed"] = "no window appeared"
            together.abort()
        else:
            time.sleep(1.0)  # past start-up: measure the running program only
            try:
                together.wait()
            except threading.BrokenBarrierError:
                result["failed"] = "a program beside it did not start"
        if "failed" not in result:
            xpid = display.xserver
            t0, x0, w0 = threads(proc.pid), cpu_ns(xpid) if xpid else 0, now_ns()
            time.sleep(seconds)
            t1, x1, w1 = threads(proc.pid), cpu_ns(xpid) if xpid else 0, now_ns()
            share = lambda ns: 100 * ns / (w1 - w0)
            # Per thread; one started meanwhile counts from zero, one that
            # ended meanwhile is missed (neither happens in a steady run).
            per_thread = {}
            for tid, (tname, ns) in t1.items():
                key = "main" if tid == proc.pid else tname
                per_thread[key] = per_thread.get(key, 0) + share(ns - t0.get(tid, ("", 0))[1])
            ended = poll_exit(proc.pid, 0)
            if ended is not None:
                result["failed"] = "ended while measured"
            else:
                result.update(window_start=w0, window_end=w1, cpu_percent=sum(per_thread.values()),
                              thread_cpu_percent=per_thread)
                if xpid:
                    result["xserver_cpu_percent"] = 100 * (x1 - x0) / (w1 - w0)
        if ended is None and window is not None:
            xdotool(display, "windowfocus", "--sync", window)
            xdotool(display, "keydown", "Escape")
            ended = poll_exit(proc.pid, 3)
            xdotool(display, "keyup", "Escape")
            result["stopped_by"] = "Escape"
    finally:
        if ended is None:
            ended = poll_exit(proc.pid, 0)
        if ended is None:
            proc.send_signal(signal.SIGTERM)  # SDL turns it into a quit event
            result["stopped_by"] = "SIGTERM"
            ended = poll_exit(proc.pid, 3)
        if ended is None:
            proc.kill()
            result["stopped_by"] = "SIGKILL"
            ended = poll_exit(proc.pid, 5)
        proc.returncode = 0  # reaped by wait4 above; Popen must not wait for it again
    status, usage = ended
    result["exit_code"] = os.waitstatus_to_exitcode(status)
    result["peak_rss_mb"] = usage.ru_maxrss * 1024 / 1e6

    stamps, loaded = [], None
    if os.path.exists(presents_file):
        with open(presents_file) as f:
            for line in f:
                parts = line.split()
                if parts[0] == "loaded":
                    loaded = int(parts[1])
                elif parts[0].isdigit():
                    stamps.append(int(parts[0]))
    result["presents"] = len(stamps)
    if loaded is not None:
        result["loaded_ms"] = (loaded - launched) / 1e6
    if stamps:
        result["first_present_ms"] = (stamps[0] - launched) / 1e6
    frames = stamps[startup_presents:]
    if frames:
        result["first_frame_ms"] = (frames[0] - launched) / 1e6
    if "window_start" in result:
        inside = [t for t in frames if result["window_start"] <= t <= result["window_end"]]
        periods = [(b - a) / 1e6 for a, b in zip(inside, inside[1:])]
        if periods:
            result.update(frames_in_window=len(inside),
                          period_median_ms=statistics.median(periods),
                          period_mean_ms=statistics.mean(periods),
                          period_p99_ms=percentile(periods, 99),
                          period_max_ms=max(periods),
                          period_min_ms=min(periods))
    return result


def run_together(programs, displays, run_dir, seconds, probe, work, r):
    """Runs the programs, one a display, at the same moment; {who: result}."""
    together = threading.Barrier(len(programs), timeout=30)
    results = {}

    def one(who, argv, caption, startup_presents, display):
        results[who] = run_program(f"{who}{r}", argv, caption, display, run_dir, seconds, probe, work,
                                   startup_presents, together)

    workers = [threading.Thread(target=one, args=(*program, display))
               for program, display in zip(programs, displays)]
    for w in workers:
        w.start()
    for w in workers:
        w.join()
    return results


def main(args):
    if len(args) != 4:
        sys.exit("usage: measure_processes.py BUILD WORK SECONDS ROUNDS")
    build, work, seconds, rounds = args[0], args[1], float(args[2]), int(args[3])
    run_dir = os.path.join(work, "run")
    probe = os.path.join(build, "bench", "present_probe.so")
    minimal = os.path.join(build, "bench", "minimal_sdl")
    # The kit clears the new window once in StartKit; the game's frames are
    # the presents after that one.
    programs = [("brenvik", [os.path.join(build, "game", "brenvik")], "Quillobe", 1),
                ("tune", [minimal, "--tune", "FIELD2_D.MID", "minimal_sdl tune"], "minimal_sdl tune", 0),
                ("silent", [minimal, "minimal_sdl silent"], "minimal_sdl silent", 0)]
    displays = [Display() for _ in programs]
    try:
        print("picture_sdl_bench ...", file=sys.stderr)
        with open(os.path.join(work, "picture_sdl.txt"), "w") as log:
            subprocess.run([os.path.join(build, "bench", "picture_sdl_bench"),
                            "--benchmark_repetitions=5", "--benchmark_report_aggregates_only=true",
                            "--benchmark_out_format=json",
                            "--benchmark_out=" + os.path.join(work, "picture_sdl.json")],
                           cwd=run_dir, env=displays[0].env, stdout=log, stderr=subprocess.STDOUT, check=True)
        shutil.copy(os.path.join(run_dir, "Log.txt"), os.path.join(work, "picture_sdl.Log.txt"))

        # The game lets one copy run per caption on a display; on displays
        # of their own, the measured copy neither waits for nor blocks one
        # that something else on the machine runs meanwhile.
        runs = []
        for r in range(rounds):
            print(f"brenvik, minimal_sdl with the tune and silent, side by side, {seconds:g} s ...",
                  file=sys.stderr)
            runs.append(run_together(programs, displays, run_dir, seconds, probe, work, r))
            shutil.copy(os.path.join(run_dir, "Log.txt"), os.path.join(work, f"brenvik{r}.Log.txt"))
    finally:
        for d in displays:
            d.close()
    with open(os.path.join(work, "process.json"), "w") as f:
        json.dump(runs, f, indent=1)


if __name__ == "__main__":
    main(sys.argv[1:])
