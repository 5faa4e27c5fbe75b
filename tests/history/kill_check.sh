#!/usr/bin/env bash
# kill -9 while the real window records: brelin-monitor --auto-refresh against brelin-sim,
# killed ROUNDS times (default 20) at a random moment 1 to 4 s after its start (the first once
# its store exists); after each, sqlite3 finds the file whole (integrity "ok") and the readings
# of the earlier rounds still there. How much of the end each kill lost (its time against the
# newest reading) is printed.
#   kill_check.sh BUILD_DIR [ROUNDS]
set -euo pipefail
build=$(cd "$1" && pwd)
rounds=${2:-20}
tmp=$(mktemp -d "${TMPDIR:-/tmp}/brelin-history-kill-XXXXXX")
sim=
cleanup() {
  [ -n "$sim" ] && { kill "$sim" 2>/dev/null || true; wait "$sim" 2>/dev/null || true; }
  rm -rf "$tmp"
}
trap cleanup EXIT
export HOME=$tmp XDG_DATA_HOME=$tmp/data XDG_CONFIG_HOME=$tmp/config XDG_RUNTIME_DIR=$tmp/run QT_QPA_PLATFORM=offscreen
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
mkdir -p "$tmp/bin"
cp "$build/brelin-monitor" "$build"/brelin_net.so "$tmp/bin/"
ln -s "$build/translations" "$tmp/bin/translations"
echo admin > "$tmp/bin/password.txt"
store=$XDG_DATA_HOME/brelin-monitor/history.sqlite
"$build/brelin-sim" --port 0 > "$tmp/sim.out" &
sim=$!
for _ in $(seq 100); do [ -s "$tmp/sim.out" ] && break; sleep 0.1; done
url=$(head -n1 "$tmp/sim.out")
fail=0 before=0 lost=()
for round in $(seq "$rounds"); do
  "$tmp/bin/brelin-monitor" --device "$url" --auto-refresh > "$tmp/app.log" 2>&1 &
  app=$!
  # The first round waits for the store and its tables (a loaded machine may take longer than
  # the earliest kill to make them), so that every round has a file to check.
  for _ in $(seq 600); do
    [ -s "$store" ] && sqlite3 -readonly "$store" 'SELECT count(*) FROM readings' >/dev/null 2>&1 && break
    kill -0 "$app" 2>/dev/null || break
    sleep 0.1
  done
  sleep "$(awk -v r="$RANDOM" 'BEGIN { printf "%.2f", 1 + 3 * r / 32767 }')"
  killed=$(date +%s%3N)
  kill -9 "$app"
  wait "$app" 2>/dev/null || true
  integrity=$(sqlite3 "$store" 'PRAGMA integrity_check' 2>&1 || true)
  rows=$(sqlite3 "$store" 'SELECT count(*) FROM readings')
  newest=$(sqlite3 "$store" 'SELECT max(t) FROM readings')
  lost+=($(( killed - newest )))
  echo "round $round: integrity $integrity, $rows readings (newest $(( killed - newest )) ms before the kill)"
  [ "$integrity" = ok ] || fail=1
  # A kill within the first two seconds may come before the first batch: nothing lost but those.
  [ "$rows" -ge "$before" ] || fail=1
  before=$rows
done
printf '%s\n' "${lost[@]}" | sort -n | awk '{ a[NR] = $1 } END { printf "lost at the end: median %d ms, most %d ms\n", a[int((NR + 1) / 2)], a[NR] }'
[ "$fail" = 0 ] && echo OK || echo FAILED
exit "$fail"
