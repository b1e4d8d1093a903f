#!/usr/bin/env bash
# build_dir_owner.sh DEV: a build folder that a run as root left behind must
# stop ./dev, run by the folder's user, with one line saying what to do,
# before it installs or builds anything (not with a CMake permission error).
# Runs as root, against a copy of DEV in a scratch folder, as the account
# "nobody"; exits 77 (skipped) where that cannot be arranged.
set -uo pipefail

dev=${1:?usage: build_dir_owner.sh DEV}
skip() { echo "skipped: $*"; exit 77; }
[ "$(id -u)" -eq 0 ] || skip "needs root, to leave root's files where another account works"
user_id=$(id -u nobody 2>/dev/null) || skip "no account 'nobody'"
group_id=$(id -g nobody)
command -v setpriv >/dev/null || skip "no setpriv"
as_user() { setpriv --reuid="$user_id" --regid="$group_id" --clear-groups "$@"; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
chmod 755 "$work"
mkdir "$work/repo"
cp "$dev" "$work/repo/dev"
chmod 755 "$work/repo/dev"
as_user test -x "$work/repo/dev" || skip "nobody cannot reach $work"

failures=0
# expect CASE EXIT_CODE LINE_PATTERN COMMAND...: runs COMMAND as nobody in the
# copy; it must end with EXIT_CODE and print nothing but, when LINE_PATTERN
# is given, one line on stderr that matches it.
expect() {
  local name=$1 code=$2 pattern=$3 got out err
  shift 3
  out=$(cd "$work/repo" && as_user "$@" 2>"$work/err")
  got=$?
  err=$(cat "$work/err")
  if [ "$got" -ne "$code" ] || [ -n "$out" ] ||
     { [ -z "$pattern" ] && [ -n "$err" ]; } ||
     { [ -n "$pattern" ] && { [ "$(wc -l <<<"$err")" -ne 1 ] || ! grep -Eq -- "$pattern" <<<"$err"; }; }; then
    echo "FAIL: $name: exit code $got (expected $code)"
    echo "  stdout: $out"
    echo "  stderr: $err"
    failures=$((failures + 1))
  else
    echo "ok: $name"
  fi
}

# reset [OWNER_OF_BUILD [ROOT_OWNED_FILE_INSIDE]]: the copy, writable by
# nobody, with or without a build folder.
reset() {
  rm -rf "$work/repo/build" "$work/repo/build-sanitize"
  chown nobody "$work/repo"
  if [ $# -ge 1 ]; then
    mkdir -p "$work/repo/build/play"
    chown -R "$1" "$work/repo/build"
  fi
  if [ $# -ge 2 ]; then
    touch "$work/repo/build/$2"
    chown root "$work/repo/build/$2"
  fi
}

fix='run: sudo chown -R nobody: build  \(or remove it: sudo rm -rf build\)$'

reset
expect "no build folder yet" 0 "" ./dev check-build-dir build
reset nobody
expect "the user's own build folder" 0 "" ./dev check-build-dir build
reset root
expect "root's build folder: ./dev run" 1 "build/ holds files of root.*$fix" ./dev run
expect "root's build folder: ./dev run tolvane" 1 "$fix" ./dev run tolvane
expect "root's build folder: ./dev test" 1 "$fix" ./dev test
expect "root's build folder: ./dev replay" 1 "$fix" ./dev replay brenvik
reset nobody play/Log.txt
expect "root's file inside the user's build folder" 1 "$fix" ./dev run
reset nobody
mkdir "$work/repo/build-sanitize"
expect "root's sanitizer build folder" 1 "sudo chown -R nobody: build-sanitize" ./dev test --sanitize
reset
chown root "$work/repo"
expect "root's checkout, no build folder" 1 "cannot make build/ .* belongs to root" ./dev check-build-dir build

[ "$failures" -eq 0 ]
