#!/usr/bin/env bash
# Runs a command in an X server of its own. Xvfb picks a free display itself (-displayfd) and
# names it only once it accepts connections, so two servers never race for one display number
# and the command never starts before its server can be reached. The command's Qt programs use
# that server (the xcb platform, whatever QT_QPA_PLATFORM the caller had: a real window is
# what such a test is about). The server never resets (-noreset): by default an X server starts
# over whenever its last client leaves, and the accessibility bus's launcher is a client that
# comes and goes while the program under test connects, so that the program could meet a
# server in the middle of its reset ("could not connect to display") and the launcher's root
# window property could be wiped. The server is stopped, and waited for, when the command ends.
#
#   with-xvfb.sh [--screen WxHxD] COMMAND [ARG...]
set -euo pipefail
screen=1280x1024x24
if [ "${1:-}" = --screen ]; then screen=$2; shift 2; fi
dir=$(mktemp -d "${TMPDIR:-/tmp}/brelin-xvfb-XXXXXX")
xvfb=
cleanup() {
  if [ -n "$xvfb" ]; then kill "$xvfb" 2>/dev/null || true; wait "$xvfb" 2>/dev/null || true; fi
  rm -rf "$dir"
}
trap cleanup EXIT
trap 'exit 143' TERM
trap 'exit 130' INT

Xvfb -displayfd 3 -screen 0 "$screen" -nolisten tcp -noreset 3> "$dir/display" 2> "$dir/log" &
xvfb=$!
display=
for _ in $(seq 600); do
  display=$(head -n1 "$dir/display" 2>/dev/null || true)
  case $display in [0-9]*) break ;; esac
  display=
  kill -0 "$xvfb" 2>/dev/null || break
  sleep 0.1
done
if [ -z "$display" ]; then
  echo "with-xvfb: Xvfb did not start:" >&2
  cat "$dir/log" >&2
  exit 1
fi
unset XAUTHORITY WAYLAND_DISPLAY
status=0
DISPLAY=:$display QT_QPA_PLATFORM=xcb "$@" || status=$?
if [ "$status" -ne 0 ] && ! kill -0 "$xvfb" 2>/dev/null; then
  echo "with-xvfb: the X server on :$display ended during the command:" >&2
  cat "$dir/log" >&2
fi
exit $status
