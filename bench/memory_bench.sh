#!/usr/bin/env bash
# Memory over a long automatic refresh, Release build: the demo (brelin-monitor --demo
# --auto-refresh, its simulated device inside the window's process) and brelin-sim in its own
# process, read by brelin-cli watch every 0.1 s, side by side. Prints the resident memory of
# each every INTERVAL seconds and, at the end, the change from the first minute to the last
# sample (flat memory shows the device's history and sessions stay bounded).
#   bash bench/memory_bench.sh [SECONDS] [INTERVAL]     (defaults: 600 30)
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-600}
interval=${2:-30}
build=build-release
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" --target brelin-monitor brelin-sim brelin-cli >/dev/null

work=$(mktemp -d)
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
export HOME=$work/home XDG_RUNTIME_DIR=$work/runtime
mkdir -p "$HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
unset DBUS_SESSION_BUS_ADDRESS

QT_QPA_PLATFORM=offscreen "$build/brelin-monitor" --demo --auto-refresh >/dev/null 2>&1 &
demo=$!
pids+=("$demo")
"$build/brelin-sim" --port 0 >"$work/sim.out" 2>/dev/null &
sim=$!
pids+=("$sim")
for _ in $(seq 100); do [ -s "$work/sim.out" ] && break; sleep 0.05; done
url=$(head -n1 "$work/sim.out")
case $url in http://127.0.0.1:*) ;; *) echo "brelin-sim did not start" >&2; exit 1;; esac
BRELIN_PASSWORD=admin "$build/brelin-cli" --device "$url" watch --interval 0.1 >/dev/null 2>&1 &
pids+=("$!")

rss() { awk '/^VmRSS:/ {print $2}' "/proc/$1/status" 2>/dev/null || echo 0; }
printf '%8s %14s %14s\n' seconds "demo (KiB)" "brelin-sim (KiB)"
first_demo= first_sim=
for ((t = 0; t <= seconds; t += interval)); do
  [ "$t" -gt 0 ] && sleep "$interval"
  d=$(rss "$demo") s=$(rss "$sim")
  printf '%8d %14d %14d\n' "$t" "$d" "$s"
  if [ -z "$first_demo" ] && [ "$t" -ge 60 ]; then first_demo=$d first_sim=$s; fi
done
[ -n "$first_demo" ] || { first_demo=$d first_sim=$s; }
echo "change from the first minute to the end: demo $((d - first_demo)) KiB, brelin-sim $((s - first_sim)) KiB"
