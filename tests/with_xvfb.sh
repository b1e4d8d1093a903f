#!/usr/bin/env bash
# with_xvfb.sh CMD [ARGS...]: runs CMD against a private Xvfb display that
# this script starts (window_support/xvfb.sh, which also reads XVFB_SCREEN
# and XVFB_ARGS) and stops afterwards.
set -u

if [ $# -eq 0 ]; then
  echo "usage: $0 CMD [ARGS...]" >&2
  exit 2
fi

# shellcheck source=window_support/xvfb.sh
. "$(dirname "$0")/window_support/xvfb.sh"
trap stop_xvfb EXIT
trap 'exit 130' INT TERM

start_xvfb || exit 1
unset WAYLAND_DISPLAY
DISPLAY=$xvfb_display "$@"
