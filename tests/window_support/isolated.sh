#!/usr/bin/env bash
# isolated.sh CMD [ARGS...]: runs CMD in a network namespace of its own when
# the system grants one, else as it is, so that the programs under test have
# no network.  (A program refuses to start while another copy with its
# caption runs on its desktop; that guard is a lock file named after the
# display, so the private display of each test group already keeps the
# groups, and a game the developer has open, apart.)  X clients inside still
# reach a server outside, through its socket file in /tmp/.X11-unix.
if unshare --net true 2>/dev/null; then
  exec unshare --net -- "$@"
fi
exec "$@"
