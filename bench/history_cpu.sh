#!/usr/bin/env bash
# What recording costs the window: two brelin-monitor --auto-refresh side by side, each against
# a brelin-sim of its own, one recording into its history store and one with recording off
# (its setting), for SECONDS (default 300); the CPU time each used (user + system, from
# /proc), the readings stored, and the ratio. Offscreen, each in a home of its own.
#   bench/history_cpu.sh BUILD_DIR [SECONDS]
set -euo pipefail
build=$(cd "$1" && pwd)
seconds=${2:-300}
tmp=$(mktemp -d "${TMPDIR:-/tmp}/brelin-history-cpu-XXXXXX")
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; wait "$p" 2>/dev/null || true; done
  rm -rf "$tmp"
}
trap cleanup EXIT
# The window beside a legacy password file, as the owner who keeps the password there.
mkdir -p "$tmp/bin"
cp "$build/brelin-monitor" "$build"/brelin_net.so "$tmp/bin/"
ln -s "$build/translations" "$tmp/bin/translations"
echo admin > "$tmp/bin/password.txt"
cpu() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }
declare -A app
for run in on off; do
  home=$tmp/$run
  mkdir -p "$home/run" "$home/config/brelin-monitor" && chmod 700 "$home/run"
  [ "$run" = off ] && printf '[History]\nrecording=false\n' > "$home/config/brelin-monitor/brelin-monitor.conf"
  "$build/brelin-sim" --port 0 > "$home/sim.out" &
  pids+=($!)
  for _ in $(seq 100); do [ -s "$home/sim.out" ] && break; sleep 0.1; done
  HOME=$home XDG_RUNTIME_DIR=$home/run XDG_CONFIG_HOME=$home/config XDG_DATA_HOME=$home/data \
    QT_QPA_PLATFORM=offscreen "$tmp/bin/brelin-monitor" --device "$(head -n1 "$home/sim.out")" --auto-refresh \
    > "$home/app.log" 2>&1 &
  app[$run]=$!
  pids+=($!)
done
sleep "$seconds"
hz=$(getconf CLK_TCK)
on=$(cpu "${app[on]}") off=$(cpu "${app[off]}")
stored=$(sqlite3 "$tmp/on/data/brelin-monitor/history.sqlite" 'SELECT count(*) FROM readings' 2>/dev/null || echo 0)
[ -e "$tmp/off/data/brelin-monitor/history.sqlite" ] && echo "recording off wrote a store" >&2
awk -v on="$on" -v off="$off" -v hz="$hz" -v s="$seconds" -v n="$stored" 'BEGIN {
  printf "%d s of automatic refresh: recording on %.2f s CPU, off %.2f s CPU (%d readings stored): %+.1f %%\n",
         s, on / hz, off / hz, n, (on - off) / off * 100 }'
