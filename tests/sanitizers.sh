#!/usr/bin/env bash
# sanitizers.sh: builds the whole test suite with AddressSanitizer and UndefinedBehaviorSanitizer
# into build-asan/ (leak checks on) and runs all of it; nonzero on any build or test failure.
#   tests/sanitizers.sh [build-dir]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build-asan}
jobs=$(nproc)

flags="-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer -g -O1"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQV_BENCH=OFF \
  -DCMAKE_C_FLAGS_RELWITHDEBINFO="$flags" -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="$flags" \
  -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" >/dev/null
cmake --build "$build" -j "$jobs"

# Every process the tests start (the game itself too) inherits these: any sanitizer report
# ends that process with a failure, and leaks are checked at every exit.
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0:exitcode=86:strict_string_checks=1:detect_stack_use_after_return=1:check_initialization_order=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1:exitcode=87"
export LSAN_OPTIONS="suppressions=$root/tests/lsan.supp:print_suppressions=0"
# The tests that drive a real X server or a browser wait on other programs' start-up, which the
# sanitizers slow down; they run one at a time after the rest.
on_screen='^(x11_|window_|web_)'
status=0
ctest --test-dir "$build" --output-on-failure -j "$jobs" --timeout 600 -E "$on_screen" || status=1
ctest --test-dir "$build" --output-on-failure -j 1 --timeout 600 -R "$on_screen" || status=1
exit $status
