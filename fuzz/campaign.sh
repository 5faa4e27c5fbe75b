#!/usr/bin/env bash
# A long fuzzing campaign: each target runs RUNS inputs (10 million by default) from its seed
# corpus, a slow one split over several workers that share one corpus folder (name:workers).
# Without target names every target runs, one worker each. JOBS workers run at once (default:
# all cores but four). Results (logs, grown corpora, any crash inputs) go to OUT; the last
# lines of each log hold libFuzzer's final stats. Needs a fuzz build in build-fuzz/ (see
# docs/FUZZING.md).
#   fuzz/campaign.sh OUT [JOBS] [RUNS] [target[:workers] ...]
set -euo pipefail
cd "$(dirname "$0")/.."
out=${1:?usage: fuzz/campaign.sh OUT [JOBS] [RUNS] [target[:workers] ...]}
jobs=${2:-$(( $(nproc) > 5 ? $(nproc) - 4 : 1 ))}
runs=${3:-10000000}
shift $(( $# < 3 ? $# : 3 ))
mkdir -p "$out"
declare -A workers=()
for spec in "$@"; do [[ $spec == *:* ]] && workers[${spec%%:*}]=${spec##*:}; done

list=$out/jobs.txt
: >"$list"
# The targets in the order given (name the slow ones first, so they start early).
names=()
for spec in "$@"; do names+=("${spec%%:*}"); done
if [ ${#names[@]} -eq 0 ]; then
    for bin in build-fuzz/fuzz/fuzz_*; do names+=("${bin##*/fuzz_}"); done
fi
for name in "${names[@]}"; do
    n=${workers[$name]:-1}
    mkdir -p "$out/$name/corpus" "$out/$name/artifacts"
    for ((w = 1; w <= n; ++w)); do
        echo "$name $w $(( (runs + n - 1) / n ))" >>"$list"
    done
done

one() {
    local name=$1 w=$2 runs=$3 out=$4
    local start=$SECONDS
    # Allocation stacks off for speed; a crash input is replayed afterwards for a full report.
    ASAN_OPTIONS=malloc_context_size=0 build-fuzz/fuzz/fuzz_"$name" -runs="$runs" -timeout=10 \
        -rss_limit_mb=2048 -print_final_stats=1 -reload=60 \
        -artifact_prefix="$out/$name/artifacts/" "$out/$name/corpus" "fuzz/corpus/$name" \
        >"$out/$name/worker$w.log" 2>&1
    local rc=$?
    echo "$name worker$w rc=$rc seconds=$(( SECONDS - start ))" >>"$out/summary.txt"
}
export -f one
xargs -P "$jobs" -L 1 bash -c 'one "$@" '"$out" _ <"$list"
cat "$out/summary.txt"
