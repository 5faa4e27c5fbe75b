#!/usr/bin/env bash
# The whole test suite once more, built with AddressSanitizer and UBSan (g++, no recovery:
# the first finding ends the test program) in build-asan/. Leak checking is on; leaks that
# the system's libraries keep until exit are listed, each with its reason, in tests/lsan.supp.
set -euo pipefail
cd "$(dirname "$0")/../.."
jobs=$(nproc 2>/dev/null || echo 2)
build=build-asan

cmake -S . -B "$build" -G Ninja -DBRELIN_SANITIZE=ON -DBRELIN_WERROR=ON >/dev/null
cmake --build "$build"

export ASAN_OPTIONS=halt_on_error=1:detect_leaks=1:detect_stack_use_after_return=1:check_initialization_order=1:strict_init_order=1
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
export LSAN_OPTIONS=suppressions=$PWD/tests/lsan.supp:print_suppressions=0
ctest --test-dir "$build" --output-on-failure -j"$jobs" -E '^test_weblogin'

# The browser engine (loaded by the Web login's plugin) frees some of its own objects through
# a base class of another size, inside libQt6WebEngineCore (WebContentsAdapter's destructor):
# ASan's new/delete size check stops there, in code that is not ours. The Web login tests run
# with that one check off; every other check stays on.
ASAN_OPTIONS=$ASAN_OPTIONS:new_delete_type_mismatch=0 \
    ctest --test-dir "$build" --output-on-failure -j"$jobs" -R '^test_weblogin'

