#!/usr/bin/env bash
# The window against a replay shows what it shows against the live device: brelin-cli captures
# the live brelin-sim, brelin-sim --replay serves the capture, and the real brelin-monitor is
# read over the accessibility bus against both (window_readouts.py). Only loopback is used.
#
#   tests/cli/window_replay_check.sh BUILD
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "$1" && pwd)
work=$(mktemp -d)
sims=()
cleanup() {
  for p in "${sims[@]}"; do kill "$p" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT
export HOME=$work/home XDG_RUNTIME_DIR=$work/runtime
mkdir -p "$HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
unset DBUS_SESSION_BUS_ADDRESS DISPLAY WAYLAND_DISPLAY

# A simulator with `args`; its base URL in $url.
start_sim() {
  local out=$work/sim${#sims[@]}
  "$build/brelin-sim" "$@" > "$out" &
  sims+=($!)
  for _ in $(seq 200); do [ -s "$out" ] && break; sleep 0.05; done
  url=$(head -n1 "$out")
  case $url in http://127.0.0.1:*) ;; *) echo "window_replay_check: brelin-sim $* did not start" >&2; exit 1;; esac
}

start_sim --no-drift
live=$url
BRELIN_PASSWORD=admin "$build/brelin-cli" --device "$live" capture "$work/device.json" > /dev/null
start_sim --replay "$work/device.json"
replay=$url
"$here/../support/with-xvfb.sh" dbus-run-session -- /usr/bin/python3 "$here/window_readouts.py" "$build/brelin-monitor" --same \
  "$live" "$replay"
