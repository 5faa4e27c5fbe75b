#!/usr/bin/env bash
# The whole test suite once more, built with AddressSanitizer and UBSan (g++, no recovery:
# the first finding ends the test program) in build-asan/, with stricter checks than ASan's
# defaults. Leak checking is on; leaks that the system's libraries keep until exit are listed,
# each with its reason, in tests/lsan.supp, which ctest adds itself (tests/CMakeLists.txt), as
# it turns off the one check the browser engine fails for the Web login tests
# (tests/auth/CMakeLists.txt): a plain `ctest` in build-asan passes the same way.
set -euo pipefail
cd "$(dirname "$0")/../.."
jobs=$(nproc 2>/dev/null || echo 2)
build=build-asan

cmake -S . -B "$build" -G Ninja -DBRELIN_SANITIZE=ON -DBRELIN_WERROR=ON >/dev/null
cmake --build "$build"

export ASAN_OPTIONS=halt_on_error=1:detect_leaks=1:detect_stack_use_after_return=1:check_initialization_order=1:strict_init_order=1
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
ctest --test-dir "$build" --output-on-failure -j"$jobs"
