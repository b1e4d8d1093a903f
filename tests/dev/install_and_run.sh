#!/usr/bin/env bash
# install_and_run.sh DEV: what ./dev says and does when a package is missing,
# for an ordinary user, and what `./dev run` builds.  Runs a copy of DEV in a
# scratch folder against stand-ins for id, dpkg-query, sudo, apt-get and
# cmake (nothing is installed or built), so it runs the same for any account.
set -uo pipefail

dev=${1:?usage: install_and_run.sh DEV}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The stand-ins.  The user is "alice" (uid 1000), xdotool is missing, and
# every call is noted in calls.txt.
mkdir "$work/bin" "$work/sudo-allows" "$work/sudo-refuses"
stub() {  # stub DIR NAME BODY
  printf '#!/bin/bash\necho "%s $*" >>"%s/calls.txt"\n%s\n' "$2" "$work" "$3" >"$1/$2"
  chmod +x "$1/$2"
}
stub "$work/bin" id 'case "$1" in -u) echo 1000 ;; -un) echo alice ;; *) exec /usr/bin/id "$@" ;; esac'
stub "$work/bin" dpkg-query '[ "${!#}" = xdotool ] && echo "deinstall ok config-files" || echo "install ok installed"'
stub "$work/bin" apt-get '
case " $* " in
  *" update "*) echo "W: a warning of the package lists" >&2 ;;
  *" -s "*) echo "Inst xdotool (1:3)"; echo "Inst libxdo3 (1:3)" ;;
  *" install "*)
    echo "dlstatus:1:0:Retrieving file 1 of 2"
    echo "dlstatus:2:47.3:Retrieving file 2 of 2"
    echo "debconf: delaying package configuration, since apt-utils is not installed" >&2
    echo "pmstatus:libxdo3:12.5:Unpacking libxdo3"
    echo "Setting up xdotool (1:3) ..."
    echo "pmstatus:xdotool:93.3:Installed xdotool"
    exit "${APT_EXIT:-0}" ;;
esac'
stub "$work/bin" cmake '
# A build leaves a stand-in for the target it was asked for.
if [ "$1" = --build ]; then
  target=${!#}
  mkdir -p "$2/game"
  printf "#!/bin/sh\necho played %s\n" "$target" >"$2/game/$target"
  chmod +x "$2/game/$target"
fi'
stub "$work/sudo-allows" sudo 'case "$1" in -v) exit 0 ;; -n) shift ;; esac; exec "$@"'
stub "$work/sudo-refuses" sudo '
if [ "$1" = -n ]; then echo "sudo: a password is required" >&2; else echo "Sorry, user alice may not run sudo on this host." >&2; fi
exit 1'
# Everything else ./dev calls, without sudo among it.
mkdir "$work/tools"
for tool in bash dirname stat find grep mkdir chmod tail sed cp env nproc cat true; do
  ln -s "$(command -v "$tool")" "$work/tools/$tool"
done

failures=0
fail() {
  echo "FAIL: $case_name: $*"
  echo "  exit code: $code"
  sed 's/^/  stdout: /' "$work/out"
  sed 's/^/  stderr: /' "$work/err"
  failures=$((failures + 1))
}

# try NAME SUDO_DIR|none ARGS...: runs ./dev ARGS in a fresh copy, with
# that sudo or none; sets code, and out and err in files.
try() {
  case_name=$1
  local sudo_dir=$2 path="$work/bin:$work/tools"
  shift 2
  [ "$sudo_dir" = none ] || path="$work/$sudo_dir:$path"
  rm -rf "$work/repo" "$work/calls.txt"
  mkdir -p "$work/repo/assets"
  cp "$dev" "$work/repo/dev"
  echo tile >"$work/repo/assets/tile.bmp"
  (cd "$work/repo" && PATH=$path ./dev "$@" >"$work/out" 2>"$work/err" </dev/null)
  code=$?
}
calls() { grep -c "^$1" "$work/calls.txt" 2>/dev/null; }

root_line='so, as root, run: apt-get update && apt-get install -y --no-install-recommends xdotool  and then ./dev again$'

# Without sudo, or with a sudo that refuses the user: one line with root's
# whole command, and nothing installed or built.
for sudo_case in "none:sudo is not installed" "sudo-refuses:sudo cannot be used by alice"; do
  before=$failures
  try "${sudo_case#*:}" "${sudo_case%%:*}" run
  last=$(tail -n 1 "$work/err")
  [ "$code" -eq 1 ] || fail "exit code"
  grep -q "^./dev: .*${sudo_case#*:}; $root_line" <<<"$last" || fail "the last line is not root's command"
  [ "$(grep -c '^./dev: ' "$work/err")" -eq 1 ] || fail "more than one line of ./dev's own"
  [ "$(calls apt-get)" -eq 0 ] && [ "$(calls cmake)" -eq 0 ] || fail "it went on to install or build"
  [ "$failures" -gt "$before" ] || echo "ok: $case_name"
done

# With sudo: each stage on a line of its own up to 100%, apt's other words
# in the log that a line names; then only the program is built and started.
for program in brenvik tolvane; do
  before=$failures
  try "./dev run $program" sudo-allows run "$program"
  [ "$code" -eq 0 ] || fail "exit code"
  grep -qx "  downloading: 0% 10% 20% 30% 40% 50% 60% 70% 80% 90% 100%" "$work/out" || fail "download line"
  grep -qx "  unpacking and setting up: 0% 10% 20% 30% 40% 50% 60% 70% 80% 90% 100%" "$work/out" ||
    fail "unpacking line"
  grep -q "build/install.log" "$work/out" || fail "no line names the log"
  for said in "W: a warning" "debconf: delaying" "Setting up xdotool"; do
    grep -q "$said" "$work/out" "$work/err" && fail "\"$said\" on the terminal"
    grep -q "$said" "$work/repo/build/install.log" || fail "\"$said\" not in the log"
  done
  grep -q "^cmake --build build .*--target $program$" "$work/calls.txt" || fail "built more than $program"
  [ "$(tail -n 1 "$work/out")" = "played $program" ] || fail "$program did not start"
  [ "$failures" -gt "$before" ] || echo "ok: $case_name"
done

# apt fails: the progress line ends where it stopped, and ./dev stops
# naming the log.
before=$failures
APT_EXIT=100 try "apt fails" sudo-allows run
[ "$code" -eq 1 ] || fail "exit code"
grep -qx "  unpacking and setting up: 0% 10% 20% 30% 40% 50% 60% 70% 80% 90%" "$work/out" || fail "unpacking line"
grep -q "^./dev: installing the packages failed; what apt said is in build/install.log" "$work/err" ||
  fail "no line names the log"
[ "$(calls cmake)" -eq 0 ] || fail "it went on to build"
[ "$failures" -gt "$before" ] || echo "ok: $case_name"

[ "$failures" -eq 0 ]
