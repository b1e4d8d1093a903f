#!/usr/bin/env python3
"""The tables of bench/run.sh: every figure beside the ones it is judged
against, from the results that run.sh and measure_processes.py left in WORK.

    report.py WORK

The running game is judged against the minimal program that plays the
level's tune, since the game must play it too; the silent minimal program is
shown beside it.  Each ratio between running programs is the median of the
rounds' own ratios: the programs of a round ran at the same moment, so a
round's ratio holds when the machine's load changes between rounds.
"""
import json, os, statistics, sys

# The running game may use no more CPU than the minimal program playing the tune.
CPU_TARGET = 1.0
FRAME_US = 16000.0
PROGRAMS = ("brenvik", "tune", "silent")


def gbench_medians(path):
    with open(path) as f:
        data = json.load(f)
    scale = {"ns": 1e-3, "us": 1.0, "ms": 1e3, "s": 1e6}
    return {b["run_name"]: b["real_time"] * scale[b["time_unit"]]
            for b in data["benchmarks"] if b.get("aggregate_name") == "median"}


def us(v):
    return "-" if v is None else (f"{v / 1000:.2f} ms" if v >= 1000 else f"{v:.2f} us")


def ratio(a, b):
    return "-" if a is None or b is None or b == 0 else f"{a / b:.2f}x"


def met(ok):
    return "" if ok is None else ("met" if ok else "MISSED")


def print_table(header, rows):
    rows = [[str(c) for c in r] for r in rows]
    widths = [max(len(r[i]) for r in rows + [header]) for i in range(len(header))]
    line = lambda r: "  ".join(c.ljust(w) for c, w in zip(r, widths)).rstrip()
    print(line(header))
    print(line(["-" * w for w in widths]))
    for r in rows:
        print(line(r))


def micro_rows(work):
    rules = gbench_medians(os.path.join(work, "rules.json"))
    pic = gbench_medians(os.path.join(work, "picture.json"))
    sdl = gbench_medians(os.path.join(work, "picture_sdl.json"))
    rows = []
    rs_rel, rs_201 = rules.get("BM_RuleSteps_ReleaseLevel"), rules.get("BM_RuleSteps_201Walkers")
    wb_look, wb_sweep = rules.get("BM_WallBump_Lookup_201Walkers"), rules.get("BM_WallBump_FullSweep_201Walkers")
    rows.append(("rule steps, release level", us(rs_rel), "", "", "", ""))
    rows.append(("rule steps, 201 walkers", us(rs_201), "target 20 us", ratio(rs_201, 20.0), "< 20 us",
                 met(rs_201 < 20.0 if rs_201 else None)))
    rows.append(("wall bump, 201 walkers: full sweep / lookup", us(wb_sweep), f"lookup {us(wb_look)}",
                 ratio(wb_sweep, wb_look), "", ""))

    p_pic, p_rule, p_frame = (pic.get("BM_Scripted_Picture"), pic.get("BM_Scripted_RuleSteps"),
                              pic.get("BM_Scripted_FrameSteps"))
    rows.append(("picture (scripted kit) / rule steps", us(p_pic), f"rule steps {us(p_rule)}",
                 ratio(p_pic, p_rule), "", ""))
    rows.append(("frame steps 1-18 (scripted kit)", us(p_frame), "", "", "", ""))

    s_pp, s_p, s_pr, s_w = (sdl.get("BM_Sdl_PictureAndPresent"), sdl.get("BM_Sdl_Picture"),
                            sdl.get("BM_Sdl_Present"), sdl.get("BM_Sdl_WholeFrame"))
    rows.append(("picture + present (SDL kit, Xvfb)", us(s_pp), "16 ms frame", ratio(s_pp, FRAME_US), "", ""))
    rows.append(("  picture alone (SDL kit)", us(s_p), f"scripted {us(p_pic)}", ratio(s_p, p_pic), "", ""))
    rows.append(("  present alone (SDL kit)", us(s_pr), "", "", "", ""))
    rows.append(("whole frame, no waits (SDL kit)", us(s_w), "16 ms frame", ratio(s_w, FRAME_US), "", ""))
    return rows


def figure(result, key):
    """A figure of one program's run; the main thread's and the other
    threads' CPU are taken from its split by thread."""
    split = result.get("thread_cpu_percent")
    if key == "main_cpu_percent":
        return split.get("main", 0.0) if split else None
    if key == "other_cpu_percent":
        return sum(v for n, v in split.items() if n != "main") if split else None
    return result.get(key)


def round_ratios(runs, key, against):
    """brenvik's figure over the other program's, round by round."""
    pairs = ((figure(r["brenvik"], key), figure(r[against], key)) for r in runs)
    return [a / b for a, b in pairs if a is not None and b]


def process_rows(runs):
    def median(values):
        values = [v for v in values if v is not None]
        return statistics.median(values) if values else None

    rows = []

    def add(label, key, unit, digits, target="", ok=None):
        """ok(the game's figure, its ratio to the tune's) says whether the target is met."""
        shown = lambda v: "-" if v is None else f"{v:.{digits}f} {unit}"
        game = median(figure(r["brenvik"], key) for r in runs)
        cells = [label, shown(game)]
        ratios = {}
        for against in ("tune", "silent"):
            ratios[against] = r_median = median(round_ratios(runs, key, against))
            cells += [shown(median(figure(r[against], key) for r in runs)),
                      "-" if r_median is None else f"{r_median:.2f}x"]
        to_tune = ratios["tune"]
        verdict = met(ok(game, to_tune)) if ok and game is not None and to_tune is not None else ""
        rows.append(cells + [target, verdict])

    add("CPU, running program", "cpu_percent", "%", 2, f"<= {CPU_TARGET:.2f}x the tune's",
        lambda _, to_tune: to_tune <= CPU_TARGET)
    add("  its main thread", "main_cpu_percent", "%", 2)
    add("  its other threads (sound)", "other_cpu_percent", "%", 2)
    add("  X server CPU meanwhile", "xserver_cpu_percent", "%", 2)
    # Judged as shown, to the microsecond: 15.9996 ms is 16.000 ms.
    add("frame period, median", "period_median_ms", "ms", 3, "16.0-16.7 ms",
        lambda v, _: 16.0 <= round(v, 3) <= 16.7)
    add("frame period, mean", "period_mean_ms", "ms", 3)
    add("frame period, 99th percentile", "period_p99_ms", "ms", 3, "< 18 ms", lambda v, _: v < 18.0)
    add("start-up to first frame", "first_frame_ms", "ms", 1, "< 250 ms", lambda v, _: v < 250)
    add("  to the window's first clear", "first_present_ms", "ms", 1)
    add("peak memory (max RSS)", "peak_rss_mb", "MB", 1, "< 60 MB", lambda v, _: v < 60)
    return rows


def table(work):
    with open(os.path.join(work, "process.json")) as f:
        runs = json.load(f)

    cpu_model = "unknown"
    with open("/proc/cpuinfo") as f:
        for l in f:
            if l.startswith("model name"):
                cpu_model = l.split(":", 1)[1].strip()
                break
    load = lambda n: open(os.path.join(work, n)).read().split()[:3]
    print(f"machine: {os.cpu_count()} CPUs, {cpu_model}")
    print(f"load average before: {' '.join(load('loadavg.before'))}, after: {' '.join(load('loadavg.after'))}")
    print()
    print_table(["figure (medians)", "measured", "beside it", "ratio", "target", ""], micro_rows(work))
    print()
    first = runs[0]["brenvik"]
    if "window_start" in first:
        length = (first["window_end"] - first["window_start"]) / 1e9
        print(f"running programs, side by side: {length:.1f} s, {len(runs)} round(s)")
    print_table(["figure (medians)", "brenvik", "minimal + tune", "ratio", "minimal, silent", "ratio", "target", ""],
                process_rows(runs))
    print()
    for against in ("tune", "silent"):
        ratios = round_ratios(runs, "cpu_percent", against)
        if ratios:
            print(f"CPU ratio of each round, brenvik / {against}: " + ", ".join(f"{v:.2f}x" for v in ratios))
    for who in PROGRAMS:
        split = runs[-1][who].get("thread_cpu_percent", {})
        if split:
            print(f"CPU by thread, {who} (last round): " + ", ".join(
                f"{n} {v:.2f} %" for n, v in sorted(split.items(), key=lambda kv: -kv[1])))
    for r in runs:
        for who in PROGRAMS:
            res = r[who]
            if "failed" in res or res.get("exit_code") != 0 or res.get("stopped_by") != "Escape":
                print(f"note: {res['name']}: {res.get('failed', '')} exit code {res.get('exit_code')}, "
                      f"stopped by {res.get('stopped_by')}")


if __name__ == "__main__":
    if len(sys.argv) != 2:
        sys.exit("usage: report.py WORK")
    table(sys.argv[1])
