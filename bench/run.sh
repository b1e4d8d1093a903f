#!/usr/bin/env bash
# bench/run.sh BUILD_DIR [--seconds N] [--rounds N] [--out DIR]
#
# Runs every benchmark against an existing build (it builds nothing) and
# prints one table, with each figure beside the ones it is judged against,
# all measured in this one run:
#   - rules_bench and picture_bench (Google Benchmark, 5 repetitions, medians);
#   - on a private Xvfb display: picture_sdl_bench;
#   - then, at the same moment, each on a private Xvfb of its own, a running
#     brenvik and the minimal SDL2 program bench/minimal_sdl twice, once
#     playing the level's tune as the game does and once silent, for N
#     seconds (20 by default): CPU use, frame period, start-up time and peak
#     memory.
# --rounds repeats the side-by-side run and reports the median of each
# figure and of each round's ratios; --out keeps the raw results (JSON,
# present time stamps, logs).
#
# The running programs are timed from outside: bench/present_probe.so is
# preloaded and notes each frame handed to the display (an SDL_RenderPresent
# in the minimal program, the flush after the kit's X image puts in the
# game); CPU time comes from /proc, peak memory from the kernel's rusage of
# the ended process.  They are stopped with Escape through xdotool (SIGTERM,
# then SIGKILL, only if that fails).  bench/measure_processes.py starts the
# displays and takes the figures, and bench/report.py prints the tables.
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
cp "$root"/assets/* "$work/run/"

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

python3 "$here/measure_processes.py" "$build" "$work" "$seconds" "$rounds"
cat /proc/loadavg >"$work/loadavg.after"

if [ -n "$out" ]; then
  mkdir -p "$out"
  cp "$work"/*.json "$work"/*.txt "$work"/*.presents "$work"/loadavg.* "$out"/ 2>/dev/null || true
fi
python3 "$here/report.py" "$work"
