#!/usr/bin/env bash
# The pictures of the README and the software-centre data, from the real program: it starts
# `brelin-monitor --demo` (the simulated device inside the program, nothing else is contacted)
# in a real X server (Xvfb) of its own, presses "刷新" (refresh) with xdotool and saves the
# window; then ticks "自动刷新" (auto refresh), waits past the demo's first change of cell
# (90 s) and saves the "历史" (history) window showing its last minute. Writes main.png and history.png beside this
# script. Needs xvfb, xdotool, x11-apps (xwd) and netpbm (setup.sh installs them).
#   bash docs/screenshots/take.sh [BUILD_DIR]      (default: build)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
repo=$(cd "$here/../.." && pwd)
build=$(cd "${1:-$repo/build}" && pwd)
program=$build/brelin-monitor
[ -x "$program" ] || { echo "$0: no $program (build it first)" >&2; exit 2; }
history_seconds=${BRELIN_SHOT_HISTORY_SECONDS:-100}

work=$(mktemp -d)
pids=()
cleanup() {
  local i
  for (( i=${#pids[@]}-1; i>=0; i-- )); do kill "${pids[i]}" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
mkdir -p "$work/home" && mkdir -m 700 "$work/runtime"

# An X server on a free display; it tells the number it took.
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
pids+=($!)
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.05; done
[ -s "$work/display" ] || { cat "$work/xvfb.log" >&2; echo "$0: Xvfb did not start" >&2; exit 1; }
export DISPLAY=:$(tr -d '\n' <"$work/display")
export HOME=$work/home XDG_RUNTIME_DIR=$work/runtime QT_QPA_PLATFORM=xcb
unset WAYLAND_DISPLAY

"$program" --demo >"$work/program.log" 2>&1 &
pids+=($!)
window=$(timeout 20 xdotool search --sync --onlyvisible --name '^Brelin monitor')
window=${window%%$'\n'*}

# A control's centre in the window, from its place in twips (15 twips a pixel).
click_twips() {   # click_twips WINDOW LEFT TOP WIDTH HEIGHT
  local x=$(( ($2 + $4 / 2) / 15 )) y=$(( ($3 + $5 / 2) / 15 ))
  xdotool mousemove --window "$1" "$x" "$y" click 1
}
save() {   # save WINDOW FILE
  xwd -silent -id "$1" | xwdtopnm 2>/dev/null | pnmtopng -compression 9 >"$2"
  echo "$2: $(file -b "$2" | cut -d, -f2)"
}

sleep 1
click_twips "$window" 5160 5985 1320 300          # 刷新 (cmdRefresh)
sleep 3                                          # the refresh and its band read
save "$window" "$here/main.png"

click_twips "$window" 2760 30 1140 300            # 自动刷新 (Check1)
sleep "$history_seconds"
click_twips "$window" 4200 945 735 300            # 历史 (cmdHistory)
history=$(timeout 20 xdotool search --sync --onlyvisible --name '^信号历史$')
history=${history%%$'\n'*}
sleep 1
# "时间范围" (time span): its first choice, "1 分钟" (one minute), through the combo box's list.
xdotool mousemove --window "$history" 111 24 click 1
sleep 0.5
xdotool key Home Return
sleep 1
save "$history" "$here/history.png"
