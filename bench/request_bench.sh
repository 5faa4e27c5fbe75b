#!/usr/bin/env bash
# Request-path benchmark, Release build: one request and a refresh at 20 ms answer delay against
# libcurl, CPU during automatic refresh against plain keep-alive clients (libcurl, Python's
# http.client), all on brelin-sim in its own process. Prints medians and ratios.
#   bash bench/request_bench.sh [CPU SECONDS per side and round] [ROUNDS]
set -euo pipefail
cd "$(dirname "$0")/.."
build=build-release
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" --target bench_request brelin-sim >/dev/null
env -u DISPLAY QT_QPA_PLATFORM=offscreen "$build/bench/bench_request" "${1:-10}" "${2:-3}" 2>/dev/null
