#!/usr/bin/env bash
# Start benchmark, Release build: brelin-monitor --demo against a minimal Qt Widgets window,
# under Xvfb (xcb, as on a desktop) and offscreen. Prints medians and ratios.
#   bash bench/start_bench.sh [RUNS] [SETTLE_MS]
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-15}
settle=${2:-1000}
build=build-release
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" --target bench_start >/dev/null

if command -v Xvfb >/dev/null 2>&1; then
  display=:$((100 + RANDOM % 800))
  Xvfb "$display" -screen 0 1920x1080x24 -nolisten tcp >/dev/null 2>&1 &
  xvfb=$!
  trap 'kill "$xvfb" 2>/dev/null || true' EXIT
  for _ in $(seq 50); do [ -e "/tmp/.X11-unix/X${display#:}" ] && break; sleep 0.1; done
  echo "== xcb (Xvfb $display)"
  DISPLAY=$display QT_QPA_PLATFORM=xcb "$build/bench/bench_start" "$runs" "$settle"
else
  echo "== xcb skipped: Xvfb is not installed (apt-get install xvfb)"
fi
echo "== offscreen"
env -u DISPLAY QT_QPA_PLATFORM=offscreen "$build/bench/bench_start" "$runs" "$settle"
