#!/usr/bin/env bash
# The real window records: brelin-monitor --device URL --auto-refresh against brelin-sim for a
# while (default 30 s), then the store is checked as a user would (sqlite3, brelin-cli), and a
# second start of the program opens "历史" (pressed with xdotool) and shows what was recorded;
# its screenshot is kept. Run inside an X server (tests/support/with-xvfb.sh).
#   window_check.sh BUILD_DIR [SECONDS] [SCREENSHOT.png]
set -euo pipefail
build=$1
seconds=${2:-30}
shot=${3:-}
tmp=$(mktemp -d "${TMPDIR:-/tmp}/brelin-history-window-XXXXXX")
sim=
app=
cleanup() {
  for p in $app $sim; do kill "$p" 2>/dev/null || true; wait "$p" 2>/dev/null || true; done
  [ -n "${KEEP:-}" ] && echo "kept $tmp" || rm -rf "$tmp"
}
trap cleanup EXIT
export HOME=$tmp XDG_DATA_HOME=$tmp/data XDG_CONFIG_HOME=$tmp/config XDG_RUNTIME_DIR=$tmp/run
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
export QT_QPA_PLATFORM=xcb BRELIN_PASSWORD=admin LANGUAGE=zh_CN
store=$XDG_DATA_HOME/brelin-monitor/history.sqlite

# The window beside a legacy password file (read when the keyring has no entry), as an owner
# who keeps the password there has it.
mkdir -p "$tmp/bin"
cp "$build/brelin-monitor" "$build"/brelin_net.so "$tmp/bin/"
ln -s "$build/translations" "$tmp/bin/translations"
echo admin > "$tmp/bin/password.txt"
monitor=$tmp/bin/brelin-monitor

"$build/brelin-sim" --port 0 --handover 5 > "$tmp/sim.out" &
sim=$!
for _ in $(seq 100); do grep -q http "$tmp/sim.out" 2>/dev/null && break; sleep 0.1; done
url=$(head -n1 "$tmp/sim.out")

"$monitor" --device "$url" --auto-refresh > "$tmp/app1.log" 2>&1 &
app=$!
sleep "$seconds"
kill "$app"; wait "$app" 2>/dev/null || true
app=

fail=0
integrity=$(sqlite3 "$store" 'PRAGMA integrity_check')
mode=$(stat -c %a "$store")
rows=$(sqlite3 "$store" 'SELECT count(*) FROM readings')
csv=$("$build/brelin-cli" history --since 1h --csv | wc -l)
echo "after ${seconds} s: integrity $integrity, mode $mode, $rows readings stored, history --csv: $((csv - 1)) rows"
[ "$integrity" = ok ] || fail=1
[ "$mode" = 600 ] || fail=1
[ "$rows" -ge $((seconds / 2)) ] || fail=1
[ "$csv" -ge "$rows" ] || fail=1

# A second start shows them in "历史".
"$monitor" --device "$url" > "$tmp/app2.log" 2>&1 &
app=$!
win=
for _ in $(seq 100); do
  win=$(xdotool search --pid "$app" --name "Brelin" 2>/dev/null | head -n1 || true)
  [ -n "$win" ] && break
  sleep 0.1
done
[ -n "$win" ] || { echo "no window"; exit 1; }
sleep 1
# "历史": twips (4200, 945) 735x300 in the window.
xdotool mousemove --window "$win" 304 73 click 1
hist=
for _ in $(seq 100); do
  hist=$(xdotool search --pid "$app" --name "^历史$" 2>/dev/null | head -n1 || true)
  [ -n "$hist" ] && break
  sleep 0.1
done
[ -n "$hist" ] || { echo "the history window did not open"; exit 1; }
sleep 2
if [ -n "$shot" ]; then xwd -silent -root | xwdtopnm 2>/dev/null | pnmtopng > "$shot"; echo "screenshot: $shot"; fi
[ "$fail" = 0 ] && echo OK || { echo FAILED; cat "$tmp/app1.log"; }
exit "$fail"
