#!/usr/bin/env bash
# bench/run.sh BUILD_DIR [--seconds N] [--rounds N] [--out DIR]
#
# Runs every benchmark against an existing build (it builds nothing) and
# prints one table, with each figure beside the one it is judged against, all
# measured in this one run:
#   - rules_bench and picture_bench (Google Benchmark, 5 repetitions, medians);
#   - on a private Xvfb display: picture_sdl_bench, then a running brenvik and
#     the minimal SDL2 program bench/minimal_sdl, each for N seconds (20 by
#     default), one after the other, for CPU use, frame period, start-up time
#     and peak memory.
# --rounds repeats the brenvik/minimal pair and reports the median of each
# figure; --out keeps the raw results (JSON, present time stamps, logs).
#
# The running programs are timed from outside: bench/present_probe.so is
# preloaded and notes each SDL_RenderPresent; CPU time comes from /proc, peak
# memory from the kernel's rusage of the ended process.  They are stopped with
# Escape through xdotool (SIGTERM, then SIGKILL, only if that fails).
# Everything runs in a temporary working folder holding copies of the assets.
set -euo pipefail

usage() {
  echo "usage: $0 BUILD_DIR [--seconds N] [--rounds N] [--out DIR]" >&2
  exit 2
}

[ $# -ge 1 ] || usage
here=$(cd "$(dirname "$0")" && pwd)
root=$(dirname "$here")
build=$(cd "$1" 2>/dev/null && pwd) || { echo "run.sh: no build directory $1" >&2; exit 2; }
shift
seconds=20
rounds=1
out=
while [ $# -gt 0 ]; do
  case "$1" in
    --seconds) [ $# -ge 2 ] || usage; seconds=$2; shift 2 ;;
    --rounds) [ $# -ge 2 ] || usage; rounds=$2; shift 2 ;;
    --out) [ $# -ge 2 ] || usage; out=$2; shift 2 ;;
    *) usage ;;
  esac
done

for f in bench/rules_bench bench/picture_bench bench/picture_sdl_bench bench/minimal_sdl \
         bench/present_probe.so game/brenvik; do
  if [ ! -x "$build/$f" ] && [ ! -f "$build/$f" ]; then
    echo "run.sh: $build/$f is missing; build first (cmake --build $build)" >&2
    exit 1
  fi
done
for tool in python3 Xvfb xdotool; do
  command -v "$tool" >/dev/null || { echo "run.sh: $tool is not installed" >&2; exit 1; }
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/run"
cp "$root"/assets/haikei1.bmp "$root"/assets/vobbin20.bmp "$root"/assets/pi08.wav \
   "$root"/assets/puu79_a.wav "$root"/assets/FIELD2_D.MID "$root"/assets/KQ-ji01.mid "$work/run/"

# The same sound set-up everywhere: mixing into nothing costs what mixing
# into a sound card does, and the figures do not depend on the machine's card.
export SDL_AUDIODRIVER=dummy

cat /proc/loadavg >"$work/loadavg.before"
gbench=(--benchmark_repetitions=5 --benchmark_report_aggregates_only=true
        --benchmark_out_format=json)

echo "rules_bench ..." >&2
(cd "$work/run" && "$build/bench/rules_bench" "${gbench[@]}" \
   --benchmark_out="$work/rules.json" >"$work/rules.txt" 2>&1) || { cat "$work/rules.txt" >&2; exit 1; }
echo "picture_bench ..." >&2
(cd "$work/run" && "$build/bench/picture_bench" "${gbench[@]}" \
   --benchmark_out="$work/picture.json" >"$work/picture.txt" 2>&1) || { cat "$work/picture.txt" >&2; exit 1; }

cat >"$work/bench.py" <<'PY'
"""Process figures on the display (mode 'display') and the table (mode 'table')."""
import glob, json, math, os, shutil, signal, statistics, subprocess, sys, time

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


def xserver_pid():
    """The Xvfb that with_xvfb.sh started beside this script."""
    parent = os.getppid()
    for stat in glob.glob("/proc/[0-9]*/stat"):
        try:
            with open(stat) as s:
                text = s.read()
        except OSError:
            continue
        comm = text[text.index("(") + 1:text.rindex(")")]
        ppid = int(text[text.rindex(")") + 2:].split()[1])
        if comm == "Xvfb" and ppid == parent:
            return int(stat.split("/")[2])
    return None


def xdotool(*args, timeout=5):
    try:
        r = subprocess.run(["xdotool", *args], capture_output=True, text=True, timeout=timeout)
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


def run_program(name, argv, caption, cwd, seconds, probe, work, startup_presents):
    """Starts argv, measures it for `seconds` once it runs, stops it with Escape."""
    presents_file = os.path.join(work, f"{name}.presents")
    env = dict(os.environ, PRESENT_PROBE_OUT=presents_file,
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
            found = xdotool("search", "--name", f"^{caption}$")
            window = found[0] if found else None
            if window is None:
                time.sleep(0.05)
        if window is None:
            result["failed"] = "no window appeared"
        else:
            time.sleep(1.0)  # past start-up: measure the running program only
            xpid = xserver_pid()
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
            xdotool("windowfocus", "--sync", window)
            xdotool("keydown", "Escape")
            ended = poll_exit(proc.pid, 3)
            xdotool("keyup", "Escape")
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


def display(args):
    build, work, seconds, rounds = args[0], args[1], float(args[2]), int(args[3])
    run_dir = os.path.join(work, "run")
    probe = os.path.join(build, "bench", "present_probe.so")

    print("picture_sdl_bench ...", file=sys.stderr)
    with open(os.path.join(work, "picture_sdl.txt"), "w") as log:
        subprocess.run([os.path.join(build, "bench", "picture_sdl_bench"),
                        "--benchmark_repetitions=5", "--benchmark_report_aggregates_only=true",
                        "--benchmark_out_format=json",
                        "--benchmark_out=" + os.path.join(work, "picture_sdl.json")],
                       cwd=run_dir, stdout=log, stderr=subprocess.STDOUT, check=True)
    shutil.copy(os.path.join(run_dir, "Log.txt"), os.path.join(work, "picture_sdl.Log.txt"))

    # The game lets one copy run per caption, machine-wide, through a name in
    # the network namespace.  In a namespace of their own (both programs, so
    # that they start alike) the measured game neither waits for nor blocks
    # a copy that something else on the machine runs meanwhile.
    isolate = []
    for prefix in (["unshare", "--net", "--map-root-user"], ["unshare", "--net"]):
        try:
            if subprocess.run(prefix + ["true"], capture_output=True).returncode == 0:
                isolate = prefix
                break
        except OSError:
            pass

    runs = []
    for r in range(rounds):
        print(f"brenvik, {seconds:g} s ...", file=sys.stderr)
        # Only one copy of the game runs per caption: if another one holds it
        # (a test in progress), wait for it to end.
        for attempt in range(20):
            # The kit clears the new window once in StartKit; the game's
            # frames are the presents after that one.
            game = run_program(f"brenvik{r}", isolate + [os.path.join(build, "game", "brenvik")],
                               "Quillobe", run_dir, seconds, probe, work, startup_presents=1)
            log = os.path.join(run_dir, "Log.txt")
            busy = ("failed" in game and os.path.exists(log)
                    and "already running" in open(log, errors="replace").read())
            if not busy:
                break
            print("  another brenvik is running; waiting", file=sys.stderr)
            time.sleep(3)
        shutil.copy(os.path.join(run_dir, "Log.txt"), os.path.join(work, f"brenvik{r}.Log.txt"))
        print(f"minimal_sdl, {seconds:g} s ...", file=sys.stderr)
        caption = f"minimal_sdl {os.getpid()}"
        minimal = run_program(f"minimal{r}", isolate + [os.path.join(build, "bench", "minimal_sdl"), caption],
                              caption, run_dir, seconds, probe, work, startup_presents=0)
        runs.append({"brenvik": game, "minimal": minimal, "isolated": " ".join(isolate)})
    with open(os.path.join(work, "process.json"), "w") as f:
        json.dump(runs, f, indent=1)


# --- the table ---

def gbench_medians(path):
    with open(path) as f:
        data = json.load(f)
    scale = {"ns": 1e-3, "us": 1.0, "ms": 1e3, "s": 1e6}
    return {b["run_name"]: b["real_time"] * scale[b["time_unit"]]
            for b in data["benchmarks"] if b.get("aggregate_name") == "median"}


def us(v):
    return "-" if v is None else (f"{v / 1000:.2f} ms" if v >= 1000 else f"{v:.2f} us")


def table(args):
    work = args[0]
    rules = gbench_medians(os.path.join(work, "rules.json"))
    pic = gbench_medians(os.path.join(work, "picture.json"))
    sdl = gbench_medians(os.path.join(work, "picture_sdl.json"))
    with open(os.path.join(work, "process.json")) as f:
        runs = json.load(f)

    def proc(who, key):
        values = [r[who][key] for r in runs if key in r[who]]
        return statistics.median(values) if values else None

    def ratio(a, b):
        return "-" if a is None or b is None or b == 0 else f"{a / b:.2f}x"

    def met(ok):
        return "" if ok is None else ("met" if ok else "MISSED")

    rows = []
    add = lambda *cells: rows.append([str(c) for c in cells])
    frame_us = 16000.0

    rs_rel, rs_201 = rules.get("BM_RuleSteps_ReleaseLevel"), rules.get("BM_RuleSteps_201Walkers")
    wb_look, wb_sweep = rules.get("BM_WallBump_Lookup_201Walkers"), rules.get("BM_WallBump_FullSweep_201Walkers")
    add("rule steps, release level", us(rs_rel), "", "", "", "")
    add("rule steps, 201 walkers", us(rs_201), "target 20 us", ratio(rs_201, 20.0), "< 20 us",
        met(rs_201 < 20.0 if rs_201 else None))
    add("wall bump, 201 walkers: full sweep / lookup", us(wb_sweep), f"lookup {us(wb_look)}",
        ratio(wb_sweep, wb_look), "", "")

    p_pic, p_rule, p_frame = (pic.get("BM_Scripted_Picture"), pic.get("BM_Scripted_RuleSteps"),
                              pic.get("BM_Scripted_FrameSteps"))
    add("picture (scripted kit) / rule steps", us(p_pic), f"rule steps {us(p_rule)}", ratio(p_pic, p_rule), "", "")
    add("frame steps 1-18 (scripted kit)", us(p_frame), "", "", "", "")

    s_pp, s_p, s_pr, s_w = (sdl.get("BM_Sdl_PictureAndPresent"), sdl.get("BM_Sdl_Picture"),
                            sdl.get("BM_Sdl_Present"), sdl.get("BM_Sdl_WholeFrame"))
    add("picture + present (SDL kit, Xvfb)", us(s_pp), "16 ms frame", ratio(s_pp, frame_us), "", "")
    add("  picture alone (SDL kit)", us(s_p), f"scripted {us(p_pic)}", ratio(s_p, p_pic), "", "")
    add("  present alone (SDL kit)", us(s_pr), "", "", "", "")
    add("whole frame, no waits (SDL kit)", us(s_w), "16 ms frame", ratio(s_w, frame_us), "", "")

    g_cpu, m_cpu = proc("brenvik", "cpu_percent"), proc("minimal", "cpu_percent")
    add("CPU, running program", f"{g_cpu:.2f} %" if g_cpu is not None else "-",
        f"minimal {m_cpu:.2f} %" if m_cpu is not None else "-", ratio(g_cpu, m_cpu), "<= 1.50x",
        met(g_cpu / m_cpu <= 1.5 if g_cpu and m_cpu else None))
    def thread_split(who):
        mains = [r[who]["thread_cpu_percent"].get("main", 0) for r in runs if "thread_cpu_percent" in r[who]]
        return statistics.median(mains) if mains else None

    g_main = thread_split("brenvik")
    m_main = thread_split("minimal")
    add("  its main thread", f"{g_main:.2f} %" if g_main is not None else "-",
        f"minimal {m_main:.2f} %" if m_main is not None else "-", ratio(g_main, m_main), "", "")
    if g_cpu is not None and g_main is not None:
        add("  its other threads", f"{g_cpu - g_main:.2f} %",
            f"minimal {m_cpu - m_main:.2f} %" if m_cpu is not None and m_main is not None else "-",
            ratio(g_cpu - g_main, (m_cpu - m_main) if m_cpu is not None and m_main is not None else None), "", "")
    g_x, m_x = proc("brenvik", "xserver_cpu_percent"), proc("minimal", "xserver_cpu_percent")
    add("  X server CPU meanwhile", f"{g_x:.2f} %" if g_x is not None else "-",
        f"minimal {m_x:.2f} %" if m_x is not None else "-", ratio(g_x, m_x), "", "")
    g_med, m_med = proc("brenvik", "period_median_ms"), proc("minimal", "period_median_ms")
    add("frame period, median", f"{g_med:.3f} ms" if g_med else "-",
        f"minimal {m_med:.3f} ms" if m_med else "-", ratio(g_med, m_med), "16.0-16.7 ms",
        met(16.0 <= g_med <= 16.7 if g_med else None))
    g_mean, m_mean = proc("brenvik", "period_mean_ms"), proc("minimal", "period_mean_ms")
    add("frame period, mean", f"{g_mean:.3f} ms" if g_mean else "-",
        f"minimal {m_mean:.3f} ms" if m_mean else "-", ratio(g_mean, m_mean), "", "")
    g_p99, m_p99 = proc("brenvik", "period_p99_ms"), proc("minimal", "period_p99_ms")
    add("frame period, 99th percentile", f"{g_p99:.3f} ms" if g_p99 else "-",
        f"minimal {m_p99:.3f} ms" if m_p99 else "-", ratio(g_p99, m_p99), "< 18 ms",
        met(g_p99 < 18.0 if g_p99 else None))
    g_first, m_first = proc("brenvik", "first_frame_ms"), proc("minimal", "first_frame_ms")
    add("start-up to first game frame", f"{g_first:.1f} ms" if g_first else "-",
        f"minimal {m_first:.1f} ms" if m_first else "-", ratio(g_first, m_first), "< 250 ms",
        met(g_first < 250 if g_first else None))
    g_win = proc("brenvik", "first_present_ms")
    add("  start-up to the window's first clear", f"{g_win:.1f} ms" if g_win else "-", "", "", "", "")
    g_rss, m_rss = proc("brenvik", "peak_rss_mb"), proc("minimal", "peak_rss_mb")
    add("peak memory (max RSS)", f"{g_rss:.1f} MB" if g_rss else "-",
        f"minimal {m_rss:.1f} MB" if m_rss else "-", ratio(g_rss, m_rss), "< 60 MB",
        met(g_rss < 60 if g_rss else None))

    header = ["figure (medians)", "measured", "beside it", "ratio", "target", ""]
    widths = [max(len(r[i]) for r in rows + [header]) for i in range(len(header))]
    line = lambda r: "  ".join(c.ljust(w) for c, w in zip(r, widths)).rstrip()

    cpu_model = "unknown"
    with open("/proc/cpuinfo") as f:
        for l in f:
            if l.startswith("model name"):
                cpu_model = l.split(":", 1)[1].strip()
                break
    load = lambda n: open(os.path.join(work, n)).read().split()[:3]
    print(f"machine: {os.cpu_count()} CPUs, {cpu_model}")
    print(f"load average before: {' '.join(load('loadavg.before'))}, after: {' '.join(load('loadavg.after'))}")
    first = runs[0]["brenvik"]
    if "window_start" in first:
        length = (first["window_end"] - first["window_start"]) / 1e9
        print(f"running programs measured over {length:.1f} s each, {len(runs)} round(s)"
              + (f", started through '{runs[0]['isolated']}'" if runs[0].get("isolated") else ""))
    print()
    print(line(header))
    print(line(["-" * w for w in widths]))
    for r in rows:
        print(line(r))
    for who in ("brenvik", "minimal"):
        split = runs[-1][who].get("thread_cpu_percent", {})
        if split:
            print(f"CPU by thread, {who} (last round): " + ", ".join(
                f"{n} {v:.2f} %" for n, v in sorted(split.items(), key=lambda kv: -kv[1])))
    for r in runs:
        for who in ("brenvik", "minimal"):
            res = r[who]
            if "failed" in res or res.get("exit_code") != 0 or res.get("stopped_by") != "Escape":
                print(f"note: {res['name']}: {res.get('failed', '')} exit code {res.get('exit_code')}, "
                      f"stopped by {res.get('stopped_by')}")


if __name__ == "__main__":
    {"display": display, "table": table}[sys.argv[1]](sys.argv[2:])
PY

"$root/tests/with_xvfb.sh" python3 "$work/bench.py" display "$build" "$work" "$seconds" "$rounds"
cat /proc/loadavg >"$work/loadavg.after"

if [ -n "$out" ]; then
  mkdir -p "$out"
  cp "$work"/*.json "$work"/*.txt "$work"/*.presents "$work"/loadavg.* "$out"/ 2>/dev/null || true
fi
python3 "$work/bench.py" table "$work"
