#!/usr/bin/env bash
# isolated.sh CMD [ARGS...]: runs CMD in a network namespace of its own when
# the system grants one, else as it is.  A program refuses to start while
# another copy with its caption runs, and that guard is an abstract socket,
# which lives in the network namespace: a namespace of its own gives every
# test group its own set of copies.  X clients inside still reach a server
# outside, through its socket file in /tmp/.X11-unix.
if unshare --net true 2>/dev/null; then
  exec unshare --net -- "$@"
fi
exec "$@"
