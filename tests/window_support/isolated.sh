#!/usr/bin/env bash
# isolated.sh CMD [ARGS...]: runs CMD in a network namespace of its own when
# the system grants one, else as it is, so that the programs under test have
# no network.  (A program refuses to start while another copy with its
# caption runs on its desktop; that guard is a lock file named after the
# display, so the private display of each test group already keeps the
# groups, and a game the developer has open, apart.)  X clients inside still
# reach a server outside, through its socket file in /tmp/.X11-unix.
# isolated.sh --check: whether it would get one (exit code 0) or not.
#
# Root gets one as it is; an ordinary user inside a user namespace of its
# own, where it keeps its own user and group ids and gains no power over
# anything outside.
for way in "unshare --net" "unshare --user --map-user=$(id -u) --map-group=$(id -g) --net"; do
  # shellcheck disable=SC2086  # a way is a command and its options
  if $way true 2>/dev/null; then
    [ "${1:-}" != --check ] || exit 0
    exec $way -- "$@"
  fi
done
[ "${1:-}" != --check ] || exit 1
exec "$@"
