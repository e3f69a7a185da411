#!/usr/bin/env bash
# Builds the fuzz targets with clang and libFuzzer under AddressSanitizer and
# UndefinedBehaviorSanitizer, and runs each for a bounded time from its seed corpus.
#   scripts/fuzz.sh [SECONDS-PER-TARGET]     (default 60)
# Fails on any finding (crash, leak, sanitizer report, timeout, an unexpected HRESULT); the input
# that shows it is kept under build/fuzz/findings/. New inputs the fuzzer finds go to a scratch
# corpus under build/fuzz, never into the committed seeds.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
jobs=$(nproc)
targets=(session model case)

CC=clang CXX=clang++ cmake -S . -B build/fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCORVANE_FUZZ=ON -DCORVANE_BUILD_BENCHMARKS=OFF > /dev/null
cmake --build build/fuzz -j "$jobs" --target "${targets[@]/#/fuzz-}"

findings=build/fuzz/findings
mkdir -p "$findings"
# The targets run side by side, each for the whole time: the run takes SECONDS however many
# there are, and each reports when all are done.
pids=()
for t in "${targets[@]}"; do
  work=build/fuzz/corpus-$t
  mkdir -p "$work"
  build/fuzz/fuzz/fuzz-$t -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
    -max_len=8192 -print_final_stats=1 -artifact_prefix="$findings/$t-" \
    "$work" fuzz/corpus/$t > "build/fuzz/fuzz-$t.log" 2>&1 &
  pids+=($!)
done
status=0
for i in "${!targets[@]}"; do
  t=${targets[$i]}
  log=build/fuzz/fuzz-$t.log
  if wait "${pids[$i]}"; then
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
    rate=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log")
    echo "fuzz $t: ${runs:-?} runs in ${seconds} s (${rate:-?}/s), no finding"
  else
    status=1
    echo "fuzz $t: FINDING (log $log)"
    grep -E "finding:|ERROR|SUMMARY|Test unit written" "$log" | head -20
  fi
done
exit $status
