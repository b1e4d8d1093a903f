#!/usr/bin/env bash
# with_xvfb.sh CMD [ARGS...]: runs CMD against a private Xvfb display that
# this script starts on a free display number and stops afterwards.
# XVFB_SCREEN sets the screen (default 1280x1024x24); XVFB_ARGS adds options
# (say, "-extension MIT-SHM" for a server that shares no memory).
set -u

if [ $# -eq 0 ]; then
  echo "usage: $0 CMD [ARGS...]" >&2
  exit 2
fi

displayfile=$(mktemp)
xvfb_pid=

cleanup() {
  if [ -n "$xvfb_pid" ]; then
    kill "$xvfb_pid" 2>/dev/null
    wait "$xvfb_pid" 2>/dev/null
  fi
  rm -f "$displayfile"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

# Xvfb picks a free display itself and writes its number once it accepts
# connections.  -noreset: by default the server resets itself each time its
# last client leaves, and a client connecting during that reset is dropped
# or left hanging.
# shellcheck disable=SC2086  # XVFB_ARGS is a list of options
Xvfb -displayfd 3 -screen 0 "${XVFB_SCREEN:-1280x1024x24}" -nolisten tcp -noreset ${XVFB_ARGS:-} 3>"$displayfile" >/dev/null 2>&1 &
xvfb_pid=$!

display=
for _ in $(seq 200); do
  display=$(head -n 1 "$displayfile" 2>/dev/null)
  [ -n "$display" ] && break
  if ! kill -0 "$xvfb_pid" 2>/dev/null; then
    echo "with_xvfb.sh: Xvfb did not start" >&2
    exit 1
  fi
  sleep 0.05
done
if [ -z "$display" ]; then
  echo "with_xvfb.sh: Xvfb gave no display number" >&2
  exit 1
fi

unset WAYLAND_DISPLAY
DISPLAY=":$display" "$@"
