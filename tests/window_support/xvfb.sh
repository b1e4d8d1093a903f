#!/usr/bin/env bash
# xvfb.sh: the one way the window tests start an X server of their own.
#
# Sourced (with_xvfb.sh): start_xvfb starts Xvfb as a child of the calling
# shell and sets xvfb_display (":N") and xvfb_pid once it accepts
# connections, or returns 1; stop_xvfb stops it.
# Run (a test's second server): starts one, prints "DISPLAY PID" once it
# accepts connections, and ends when the server does, or on SIGTERM with it.
# XVFB_SCREEN sets the screen (default 1280x1024x24); XVFB_ARGS adds options
# (say, "-extension MIT-SHM" for a server that shares no memory).
#
# The display number is drawn at random from a high range, and taken only
# when neither its lock file (/tmp/.XN-lock) nor its socket file
# (/tmp/.X11-unix/XN) exists.  A server that picks its own number
# (Xvfb -displayfd) counts up from 0, sees only the servers of its own
# network namespace and takes no lock file, then replaces the socket file:
# a test in a network namespace of its own reaches its server through that
# file alone, and would meet a stranger's server.  Xvfb takes the lock file
# of the number it is given; when two draw the same number the loser stops
# at once, and another number is drawn.

xvfb_display=
xvfb_pid=

# The lock file of the server started here names its process: anything
# else holds the number.
xvfb_holds_lock() {  # xvfb_holds_lock NUMBER
  [ "$( { tr -d ' \n' <"/tmp/.X$1-lock"; } 2>/dev/null)" = "$xvfb_pid" ]
}

start_xvfb() {
  local number ready _
  for _ in $(seq 50); do
    number=$((1000 + RANDOM % 9000))
    [ -e "/tmp/.X$number-lock" ] || [ -e "/tmp/.X11-unix/X$number" ] && continue
    # Xvfb started with SIGUSR1 ignored sends it to its parent once it
    # accepts connections.  -noreset: by default the server resets itself
    # each time its last client leaves, and a client connecting during that
    # reset is dropped or left hanging.
    ready=
    trap 'ready=1' USR1
    # shellcheck disable=SC2086  # XVFB_ARGS is a list of options
    (trap '' USR1; exec Xvfb ":$number" -screen 0 "${XVFB_SCREEN:-1280x1024x24}" -nolisten tcp -noreset \
      ${XVFB_ARGS:-} >/dev/null 2>&1) &
    xvfb_pid=$!
    while [ -z "$ready" ] && kill -0 "$xvfb_pid" 2>/dev/null; do sleep 0.02; done
    trap - USR1
    if [ -n "$ready" ] && xvfb_holds_lock "$number"; then
      xvfb_display=":$number"
      return 0
    fi
    stop_xvfb
  done
  echo "xvfb.sh: no X server would start" >&2
  return 1
}

# Stops the server, if it still runs, and removes the files a server that
# was killed leaves behind.
stop_xvfb() {
  [ -n "$xvfb_pid" ] || return 0
  kill "$xvfb_pid" 2>/dev/null
  wait "$xvfb_pid" 2>/dev/null
  local number=${xvfb_display#:}
  if [ -n "$number" ] && xvfb_holds_lock "$number"; then
    rm -f "/tmp/.X$number-lock" "/tmp/.X11-unix/X$number"
  fi
  xvfb_pid=
  xvfb_display=
}

if [ "${BASH_SOURCE[0]}" = "$0" ]; then
  trap 'stop_xvfb; exit 143' TERM INT
  start_xvfb || exit 1
  echo "$xvfb_display $xvfb_pid"
  wait "$xvfb_pid" 2>/dev/null
  status=$?
  stop_xvfb
  exit "$status"
fi
