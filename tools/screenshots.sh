#!/usr/bin/env bash
# screenshots.sh BRENVIK TOLVANE: the README's pictures from a real run.
#
# Runs each program in a window on a private Xvfb, in a scratch folder with
# copies of the assets, lets it play for a moment and writes its client area
# (640x480) to docs/brenvik.png and docs/tolvane.png.  It builds nothing:
# pass the two programs, for example
#   tools/screenshots.sh build/game/brenvik build/game/tolvane
set -euo pipefail

if [ $# -ne 2 ] || [ ! -x "$1" ] || [ ! -x "$2" ]; then
  echo "usage: $0 BRENVIK TOLVANE   (the two built programs)" >&2
  exit 2
fi
root=$(cd "$(dirname "$0")/.." && pwd)

# On a private Xvfb, in a network namespace of its own where the system
# grants one: one copy per caption is allowed per namespace, so the script
# does not meet a game the developer has open.
if [ -z "${SCREENSHOTS_ON_DISPLAY:-}" ]; then
  SCREENSHOTS_ON_DISPLAY=1 exec "$root/tests/with_xvfb.sh" "$root/tests/window_support/isolated.sh" "$0" "$@"
fi

brenvik=$(realpath "$1")
tolvane=$(realpath "$2")
work=$(mktemp -d)
game_pid=

cleanup() {
  if [ -n "$game_pid" ]; then kill -KILL "$game_pid" 2>/dev/null || true; fi
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

cp "$root"/assets/* "$work/"
export SDL_AUDIODRIVER=dummy

# shoot PROGRAM CAPTION OUTPUT POINTER_X POINTER_Y
shoot() {
  local program=$1 caption=$2 output=$3 px=$4 py=$5 info=
  (cd "$work" && exec "$program") &
  game_pid=$!
  for _ in $(seq 200); do
    info=$(xwininfo -name "$caption" 2>/dev/null || true)
    grep -q "IsViewable" <<<"$info" && break
    kill -0 "$game_pid" 2>/dev/null || { echo "screenshots.sh: $program ended early" >&2; exit 1; }
    sleep 0.05
  done
  grep -q "IsViewable" <<<"$info" || { echo "screenshots.sh: no window \"$caption\"" >&2; exit 1; }
  local x y w h
  x=$(awk '/Absolute upper-left X:/ {print $4}' <<<"$info")
  y=$(awk '/Absolute upper-left Y:/ {print $4}' <<<"$info")
  w=$(awk '/Width:/ {print $2}' <<<"$info")
  h=$(awk '/Height:/ {print $2}' <<<"$info")
  # The pointer over a cell of the level (the release program reads out its
  # tile code); the screenshot leaves the pointer itself out.
  xdotool mousemove $((x + px)) $((y + py))
  # A moment of play, so the creatures are under way.
  sleep 1.5
  import -window root -crop "${w}x${h}+${x}+${y}" +repage "png:$output"
  kill -TERM "$game_pid"
  for _ in $(seq 100); do
    kill -0 "$game_pid" 2>/dev/null || break
    sleep 0.05
  done
  kill -KILL "$game_pid" 2>/dev/null || true
  wait "$game_pid" 2>/dev/null || true
  game_pid=
  echo "$output: ${w}x${h}"
}

mkdir -p "$root/docs"
shoot "$brenvik" Quillobe "$root/docs/brenvik.png" 110 70
shoot "$tolvane" test "$root/docs/tolvane.png" 110 70
