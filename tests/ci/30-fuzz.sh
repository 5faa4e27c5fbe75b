#!/usr/bin/env bash
# Fuzzing: builds the libFuzzer targets with clang in build-fuzz/ and runs every target for a
# short, bounded time (BRELIN_FUZZ_SECONDS, 30 s by default) on its seed corpus in
# fuzz/corpus/<name>/, several at once. Any finding (crash, sanitizer report, failed property,
# leak, time-out, memory limit) fails the step and prints the target's log. New inputs found
# on the way go to a temporary folder, never into the repository.
set -euo pipefail
cd "$(dirname "$0")/../.."
seconds=${BRELIN_FUZZ_SECONDS:-30}
build=build-fuzz

CXX=clang++ cmake -S . -B "$build" -G Ninja -DBRELIN_FUZZ=ON -DBRELIN_TESTS=OFF >/dev/null
# The whole configuration (targets and programs), as a plain build of it does.
cmake --build "$build"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cores=$(nproc 2>/dev/null || echo 2)
parallel=$(( cores > 3 ? cores - 2 : 1 ))

run_one() {
    local bin=$1 seconds=$2 work=$3
    local name=${bin##*/fuzz_}
    mkdir -p "$work/$name" "$work/artifacts"
    local seeds=fuzz/corpus/$name
    [ -d "$seeds" ] || seeds=
    if "$bin" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
        -artifact_prefix="$work/artifacts/$name-" "$work/$name" $seeds >"$work/$name.log" 2>&1; then
        echo "ok    $name: $(grep -E '^#[0-9]+.*DONE' "$work/$name.log" | tail -1)"
    else
        echo "FAIL  $name"
        tail -n 60 "$work/$name.log"
        return 1
    fi
}
export -f run_one

status=0
find "$build/fuzz" -maxdepth 1 -type f -name 'fuzz_*' -perm -u+x | sort |
    xargs -P "$parallel" -I{} bash -c 'run_one "$@"' _ {} "$seconds" "$work" || status=1
if [ "$status" -ne 0 ]; then
    echo "fuzzing found a fault (inputs in the logs above)" >&2
    exit 1
fi
echo "fuzzing: every target ran ${seconds}s without a finding"
