#!/usr/bin/env bash
# The whole check, as CI runs it: the normal build with warnings as errors and its test suite,
# then every further step in tests/ci/ (in name order), each in a build folder of its own.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc 2>/dev/null || echo 2)
cmake -S . -B build -G Ninja -DBRELIN_WERROR=ON
cmake --build build
ctest --test-dir build --output-on-failure -j"$jobs"
for step in tests/ci/*.sh; do
  [ -e "$step" ] || continue
  echo "== $step"
  bash "$step"
done
