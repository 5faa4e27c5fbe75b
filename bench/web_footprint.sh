#!/usr/bin/env bash
# Processes, memory and files of brelin-monitor --demo before and after its first Web login,
# driven through the real window under Xvfb (xdotool clicks "Web", then "登录").
#   bash bench/web_footprint.sh [BUILD_DIR]        (default build-release, see start_bench.sh)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build-release}
[ -x "$build/brelin-monitor" ] || { echo "no $build/brelin-monitor: build it first" >&2; exit 1; }
for tool in Xvfb xdotool; do
  command -v "$tool" >/dev/null || { echo "$tool is missing (apt-get install xvfb xdotool)" >&2; exit 1; }
done
home=$(mktemp -d)
mkdir -m 700 "$home/runtime"
display=:$((100 + RANDOM % 800))
Xvfb "$display" -screen 0 1920x1080x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
monitor=
cleanup() {
  [ -n "$monitor" ] && kill "$monitor" 2>/dev/null || true
  kill "$xvfb" 2>/dev/null || true
  rm -rf "$home"
}
trap cleanup EXIT
for _ in $(seq 50); do [ -e "/tmp/.X11-unix/X${display#:}" ] && break; sleep 0.1; done

export DISPLAY=$display QT_QPA_PLATFORM=xcb HOME=$home XDG_RUNTIME_DIR=$home/runtime
unset DBUS_SESSION_BUS_ADDRESS
"$build/brelin-monitor" --demo >/dev/null 2>&1 &
monitor=$!
window=$(timeout 20 xdotool search --sync --onlyvisible --pid "$monitor" | head -1)

# The program and every process below it: pid, parent, resident KiB, threads, command.
report() {
  local pids=$monitor frontier=$monitor children
  while [ -n "$frontier" ]; do
    children=$(for p in $frontier; do pgrep -P "$p" || true; done | tr '\n' ' ')
    pids="$pids $children"
    frontier=$children
  done
  echo "      pid    ppid       RSS  threads  command"
  # shellcheck disable=SC2086
  ps -o pid=,ppid=,rss=,nlwp=,args= -p "$(echo $pids | tr ' ' ',')" |
    awk '{rss += $3; printf "  %7s %7s %6.1f MiB %4s  %s\n", $1, $2, $3 / 1024, $4, substr($0, index($0, $5), 90)} END {printf "  RSS added up: %.1f MiB in %d processes\n", rss / 1024, NR}'
  # Proportional set size: shared pages (the engine's processes share most) counted once.
  local pss=0 p
  for p in $pids; do
    pss=$((pss + $(awk '/^Pss:/ {print $2}' "/proc/$p/smaps_rollup" 2>/dev/null || echo 0)))
  done
  echo "  PSS added up: $((pss / 1024)) MiB"
  echo "  files below HOME: $(find "$home" -type f | wc -l); browser profile folders: $(find "$home" -ipath '*webengine*' | wc -l)"
  echo "  browser engine libraries mapped: $(grep -c 'libQt6WebEngine' "/proc/$monitor/maps" || true)"
}

sleep 1
echo "== before the first Web login"
report
# The window's design in twips: Option3(2) "Web" at (3360+150, 5400+810), cmdLogin at (2220, 5040).
xdotool mousemove --window "$window" 240 422 click 1
sleep 0.3
xdotool mousemove --window "$window" 172 346 click 1
sleep 10
echo "== 10 s after pressing 登录 with \"Web\""
report
echo "  files below HOME now:"
find "$home" -type f | sed "s|$home|  ~|" | head -20
