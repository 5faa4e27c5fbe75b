#!/usr/bin/env bash
# brelin-monitor natively on Wayland: a headless weston of its own (the pixman renderer, its
# screenshot interface on), the window started there with QT_QPA_PLATFORM=wayland and no X
# display (Qt has no fallback then: the window shows on Wayland or not at all), driven over the
# accessibility bus of a private session bus (tests/packaging/wayland_window.py).
#   wayland_test.sh BRELIN_MONITOR [PICTURE]
# PICTURE receives the window (the English demo after its refresh) as PNG: the README's.
set -euo pipefail
monitor=$1 copy=${2:-}
here=$(cd "$(dirname "$0")" && pwd)
for tool in weston weston-screenshooter pngtopnm dbus-run-session; do
  command -v "$tool" >/dev/null || { echo "wayland_test: $tool is missing (bash setup.sh)" >&2; exit 1; }
done
work=$(mktemp -d "${TMPDIR:-/tmp}/brelin-wayland-XXXXXX")
chmod 700 "$work"
weston=
cleanup() {
  if [ -n "$weston" ]; then kill "$weston" 2>/dev/null || true; wait "$weston" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 143' TERM
trap 'exit 130' INT

socket=brelin-wayland
XDG_RUNTIME_DIR=$work weston --backend=headless-backend.so --use-pixman --debug --socket=$socket \
  --width=1280 --height=1024 --idle-time=0 >"$work/weston.log" 2>&1 &
weston=$!
for _ in $(seq 300); do
  [ -S "$work/$socket" ] && break
  kill -0 "$weston" 2>/dev/null || break
  sleep 0.1
done
if [ ! -S "$work/$socket" ]; then
  echo "wayland_test: weston did not start:" >&2
  cat "$work/weston.log" >&2
  exit 1
fi
mkdir -m 700 "$work/home"
status=0
env -u DISPLAY -u XAUTHORITY -u BRELIN_PASSWORD XDG_RUNTIME_DIR="$work" WAYLAND_DISPLAY=$socket \
  QT_QPA_PLATFORM=wayland HOME="$work/home" \
  dbus-run-session -- /usr/bin/python3 "$here/wayland_window.py" "$monitor" "$work" || status=$?
if [ "$status" -ne 0 ]; then
  echo "wayland_test: weston's log:" >&2
  tail -n 20 "$work/weston.log" >&2
fi
if [ -n "$copy" ] && [ -f "$work/window.png" ]; then cp "$work/window.png" "$copy"; fi
exit $status
