#!/usr/bin/env bash
# What the manual pages are made from: each program's --help, --version and -V answer without
# a display (brelin-monitor also while another instance runs); each manual page made at build
# time has its sections and every option and command of the programs' help.
#   programs_test.sh BUILD_DIR [MAN_DIR]
set -uo pipefail
build=$1 man=${2:-}
work=$(mktemp -d)
runtime=$work/runtime
mkdir -m 700 "$runtime"
demo=
trap '[ -n "$demo" ] && kill "$demo" 2>/dev/null; rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL $*"; failures=$((failures + 1)); }
bare() { env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM HOME=$work XDG_RUNTIME_DIR=$runtime "$@"; }

check_help() {   # check_help PROGRAM WORD : --help succeeds and names WORD
    local out
    out=$(bare "$build/$1" --help 2>&1) || { fail "$1 --help: status $?: $out"; return; }
    grep -q -- "$2" <<<"$out" || fail "$1 --help names no $2"
}
check_help brelin-monitor --demo
check_help brelin-cli --device
check_help brelin-sim --port
for program in brelin-monitor brelin-cli brelin-sim; do
  for option in --version -V; do
    out=$(bare "$build/$program" $option 2>&1) || fail "$program $option: status $?"
    [[ $out =~ ^$program\ [0-9]+\.[0-9]+\.[0-9]+$ ]] || fail "$program $option: '$out'"
  done
done

# With a running instance holding the single-instance lock.
QT_QPA_PLATFORM=offscreen HOME=$work XDG_RUNTIME_DIR=$runtime "$build/brelin-monitor" --demo &
demo=$!
for _ in $(seq 100); do [ -e "$runtime/brelin-monitor.lock" ] && break; sleep 0.05; done
[ -e "$runtime/brelin-monitor.lock" ] || fail "the demo took no lock"
check_help brelin-monitor --demo
out=$(bare "$build/brelin-monitor" --version 2>&1)
[[ $out == "brelin-monitor "* ]] || fail "--version beside a running instance: '$out'"

if [ -n "$man" ]; then
  bash "$(dirname "$0")/man_test.sh" "$man"/brelin-monitor.1 "$man"/brelin-cli.1 "$man"/brelin-sim.1 ||
    fail "the manual pages"
  # The pages list every option and command of the programs' help.
  for program in brelin-monitor brelin-sim brelin-cli; do
    text=$(sed 's/\\-/-/g' "$man/$program.1")
    for option in $(bare "$build/$program" --help | grep -oE '^  (-[a-zA-Z], )*--[a-z][a-z-]*' | grep -oE -- '--[a-z-]+'); do
      grep -qF -- "$option" <<<"$text" || fail "$program(1) lacks $option"
    done
  done
  for command in $(bare "$build/brelin-cli" --help | awk '/^Commands:/ {f=1; next} f && /^  [a-z]/ {print $1; next} f {exit}'); do
    [ "$command" = help ] && continue
    grep -q "^\.SS \"$command" "$man/brelin-cli.1" || fail "brelin-cli(1) has no command $command"
  done
fi

if [ "$failures" -ne 0 ]; then echo "$failures checks failed"; exit 1; fi
echo "programs: all checks passed"
