#!/usr/bin/env bash
# ci_fuzz.sh: builds the fuzzers with clang into build-fuzz/ and runs each one briefly from its
# seed corpus, two at a time; nonzero when a build fails or any fuzzer finds something.
#   fuzz/ci_fuzz.sh [seconds per fuzzer, default 30] [build dir]
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-30}
build=${2:-$root/build-fuzz}
parallel=2

cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DQV_FUZZ=ON -DQV_TESTS=OFF -DQV_BENCH=OFF \
  -DCMAKE_C_COMPILER=clang-14 -DCMAKE_CXX_COMPILER=clang++-14 >/dev/null || exit 1
targets=$(cd "$root/fuzz" && ls fuzz_*.cpp | sed 's/\.cpp$//')
# shellcheck disable=SC2086
cmake --build "$build" -j "$(nproc)" --target $targets || exit 1

work=$(mktemp -d /tmp/qv-ci-fuzz-XXXXXX)
trap 'rm -rf "$work"' EXIT

# One fuzzer from a copy of its seeds (the repository's corpus stays as it is); crash files and
# the log land in its own directory.
run_one() {
  local name=$1 dir=$work/$1
  mkdir -p "$dir/corpus"
  [ -d "$root/fuzz/corpus/$name" ] && cp "$root/fuzz/corpus/$name"/* "$dir/corpus/" 2>/dev/null
  (cd "$dir" && "$build/fuzz/$name" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -artifact_prefix="$dir/" \
     -print_final_stats=1 "$dir/corpus" >log 2>&1)
  echo $? >"$dir/status"
}

pids=()
for name in $targets; do
  run_one "$name" &
  pids+=($!)
  if [ ${#pids[@]} -ge $parallel ]; then wait "${pids[0]}"; pids=("${pids[@]:1}"); fi
done
wait

failed=0 passed=0
for name in $targets; do
  dir=$work/$name
  status=$(cat "$dir/status")
  stats=$(grep -E '^(stat::number_of_executed_units|stat::peak_rss_mb)' "$dir/log" | awk '{printf "%s %s  ", $1, $2}')
  cov=$(grep -oE 'cov: [0-9]+ ft: [0-9]+' "$dir/log" | tail -1)
  if [ "$status" -eq 0 ]; then
    passed=$((passed + 1))
    echo "fuzz $name: clean  $cov  $stats"
  else
    failed=$((failed + 1))
    echo "fuzz $name: FOUND something (status $status)"
    tail -60 "$dir/log"
    for crash in "$dir"/crash-* "$dir"/leak-* "$dir"/timeout-* "$dir"/oom-*; do
      [ -e "$crash" ] && { echo "input ($crash), base64:"; base64 "$crash" | head -40; }
    done
  fi
done
echo "fuzzers: $passed passed, $failed failed"
[ $failed -eq 0 ]
