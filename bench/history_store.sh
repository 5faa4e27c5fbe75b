#!/usr/bin/env bash
# The history store's benchmarks at thirty days (bench_history_store make: seven days of raw
# readings at one a second, the rest per minute): the window's first frame on "30 天" and its
# zoom and pan steps, the file's size, and `brelin-cli history --since 7d --csv` against
# sqlite3 -csv selecting the same rows and columns from the same file, each run RUNS times in
# turn (the median of each, and their ratio).
#   bench/history_store.sh BUILD_DIR [RUNS]
set -euo pipefail
build=$(cd "$1" && pwd)
runs=${2:-5}
tmp=$(mktemp -d "${TMPDIR:-/tmp}/brelin-history-bench-XXXXXX")
trap 'rm -rf "$tmp"' EXIT
export XDG_RUNTIME_DIR=$tmp/run HOME=$tmp
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
store=$tmp/history.sqlite
"$build/bench/bench_history_store" make "$store"
"$build/bench/bench_history_store" window "$store" 200 2>/dev/null

since=$(( ($(date +%s) - 7 * 86400) * 1000 ))
sql="SELECT strftime('%Y-%m-%dT%H:%M:%fZ', r.t / 1000.0, 'unixepoch'), r.t, d.url,
  CASE r.source WHEN 0 THEN 'refresh' WHEN 1 THEN 'tick' WHEN 2 THEN 'watch' ELSE 'import' END,
  CASE r.tech WHEN 4 THEN '4G' WHEN 3 THEN '3G' WHEN 2 THEN '2G' WHEN 0 THEN 'none' END,
  r.band, r.channel, CASE r.channel_kind WHEN 1 THEN 'earfcn' WHEN 2 THEN 'uarfcn' WHEN 3 THEN 'arfcn' ELSE '' END,
  r.pci, r.cell_id, r.tac, r.plmn, r.network_type, r.rsrp, r.rsrq, r.sinr, r.rssi, r.rscp, r.ecio,
  r.dl_rate, r.ul_rate, r.total_down, r.total_up, r.connect_s
  FROM readings r JOIN devices d ON d.id = r.device WHERE r.t >= $since ORDER BY r.t"
ours=() theirs=()
for _ in $(seq "$runs"); do
  s=$(date +%s%N); "$build/brelin-cli" history --store "$store" --since 7d --csv > "$tmp/ours.csv"; e=$(date +%s%N)
  ours+=($(( (e - s) / 1000000 )))
  s=$(date +%s%N); sqlite3 -csv -header "$store" "$sql" > "$tmp/theirs.csv"; e=$(date +%s%N)
  theirs+=($(( (e - s) / 1000000 )))
done
median() { printf '%s\n' "$@" | sort -n | sed -n "$(( ($# + 1) / 2 ))p"; }
a=$(median "${ours[@]}") b=$(median "${theirs[@]}")
echo "brelin-cli history --since 7d --csv: $(($(wc -l < "$tmp/ours.csv") - 1)) rows, median ${a} ms (${ours[*]})"
echo "sqlite3 -csv, the same rows:        $(($(wc -l < "$tmp/theirs.csv") - 1)) rows, median ${b} ms (${theirs[*]})"
awk -v a="$a" -v b="$b" 'BEGIN { printf "ratio: %.2f\n", a / b }'
