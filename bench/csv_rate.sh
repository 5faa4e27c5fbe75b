#!/usr/bin/env bash
# Rows a second that the CSV log gains with automatic refresh on, against brelin-sim answering
# each of a tick's documents (operator, traffic, signal) after DELAY ms: the real brelin-monitor,
# offscreen, in a private keyring session, its password from the legacy password.txt beside a
# copy of it. Counts the rows of SECONDS after the first one.
#
#   bench/csv_rate.sh BUILD [DELAY_MS] [SECONDS]
set -euo pipefail
build=$(cd "${1:?usage: bench/csv_rate.sh BUILD [DELAY_MS] [SECONDS]}" && pwd)
delay=${2:-300}
seconds=${3:-10}
here=$(cd "$(dirname "$0")" && pwd)
exec bash "$here/../tests/app/with-keyring.sh" bash -c '
  set -euo pipefail
  build=$1 delay=$2 seconds=$3
  work=$(mktemp -d)
  pids=()
  trap "for p in \${pids[@]}; do kill \$p 2>/dev/null || true; done; rm -rf $work" EXIT
  "$build/brelin-sim" --no-drift --fault "/api/net/current-plmn:delay=$delay" \
    --fault "/api/monitoring/traffic-statistics:delay=$delay" --fault "/api/device/signal:delay=$delay" \
    > "$work/sim.txt" &
  pids+=($!)
  for _ in $(seq 200); do [ -s "$work/sim.txt" ] && break; sleep 0.05; done
  url=$(head -n1 "$work/sim.txt")
  mkdir "$work/program"
  cp "$build/brelin-monitor" "$build/brelin_net.so" "$work/program/"
  echo admin > "$work/program/password.txt"
  QT_QPA_PLATFORM=offscreen "$work/program/brelin-monitor" --device "$url" --auto-refresh \
    --csv "$work/run.csv" 2> "$work/monitor.err" &
  pids+=($!)
  rows() { [ -f "$work/run.csv" ] && grep -c $'"'"'\r$'"'"' "$work/run.csv" || echo 0; }
  for _ in $(seq 300); do [ "$(rows)" -ge 2 ] && break; sleep 0.1; done
  first=$(rows)
  start=$(date +%s.%N)
  sleep "$seconds"
  last=$(rows)
  end=$(date +%s.%N)
  awk -v n=$((last - first)) -v s="$start" -v e="$end" -v d="$delay" \
    "BEGIN { printf \"csv_rate: %d rows in %.1f s at %d ms an answer: %.2f rows a second\\n\", n, e - s, d, n / (e - s) }"
' csv_rate "$build" "$delay" "$seconds"
