#!/usr/bin/env bash
# Runs the benchmarks and writes docs/performance.md from their JSON output:
#   scripts/performance.sh [--no-windows] [--quick] [--jobs N]
# The native benchmarks are built with the release preset (build/release). Unless --no-windows is
# given, the benchmarks are also built for 32-bit Windows (the windows-bench preset, with Google
# Benchmark from scripts/windows-benchmark-lib.sh) and run under Wine, among them DllCallBench,
# which times the calls into Corvane.dll and is built for Windows only. The numbers are a report:
# nothing here fails on a time. The tool also plays predictions at scale (bench/scale-run.py:
# 100 and 1000 layers over 180 daily steps, and 1000 layers over 7300, which takes a few minutes;
# --quick leaves that one out). --jobs N caps the parallel compile jobs (all CPUs by default).
# Not part of the tests or of CI.
set -euo pipefail
# Any command that fails stops the run with a line saying which, never silently.
trap 'echo "$0: line $LINENO: \"$BASH_COMMAND\" failed (status $?); docs/performance.md is left as it was" >&2' ERR
cd "$(dirname "$0")/.."
jobs=$(nproc)
out=build/release
windows=1
quick=0
while [[ $# -gt 0 ]]; do
  case $1 in
    --no-windows) windows=0 ;;
    --quick) quick=1 ;;
    --jobs) jobs=${2:?--jobs needs a number}; shift ;;
    *) echo "usage: $0 [--no-windows] [--quick] [--jobs N]" >&2; exit 2 ;;
  esac
  shift
done

bash scripts/install-deps.sh
cmake --preset release -DCORVANE_BUILD_BENCHMARKS=ON > /dev/null
cmake --build --preset release -j "$jobs" > /dev/null

# Runs one benchmark program (the rest of the command line) into RESULTS/NAME.json. Its
# benchmarks' repetitions are interleaved in random order, so that no measure depends on which
# ran before it.
run_bench() {
  local results=$1 name=$2
  shift 2
  echo "== $name"
  if ! "$@" --benchmark_repetitions=5 --benchmark_report_aggregates_only=true \
    --benchmark_enable_random_interleaving=true \
    --benchmark_out="$results/$name.json" --benchmark_out_format=json \
    > /dev/null 2> "$results/$name.log" < /dev/null; then
    echo "$name failed:" >&2
    cat "$results/$name.log" >&2
    return 1
  fi
}

rm -rf "$out/results"
mkdir -p "$out/results"
for source in bench/*.cpp; do
  bench=$(basename "$source" .cpp)
  [[ $bench == DllCallBench ]] && continue  # the calls into Corvane.dll: Windows only
  run_bench "$out/results" "$bench" "$out/bench/$bench"
done

# Whole predictions at scale, one at a time: 100 and 1000 layers in turn, three times (the report
# takes each one's median), then the long run once.
scale_run() {
  echo "== a prediction of $1 layers over $2 steps${3:+, run $3}"
  python3 bench/scale-run.py "$out/tools/corvane-host/corvane-host" "$1" "$2" "$out/results/scale" \
    "${3:-1}"
}
for run in 1 2 3; do
  scale_run 100 180 "$run"
  scale_run 1000 180 "$run"
done
[[ $quick -eq 1 ]] || scale_run 1000 7300

if [[ $windows -eq 1 ]]; then
  bash scripts/install-deps.sh --windows
  # The benchmarks built for 32-bit Windows, under Wine, with the calls into Corvane.dll.
  bash scripts/windows-benchmark-lib.sh --jobs "$jobs"
  cmake --preset windows-bench > /dev/null
  cmake --build --preset windows-bench -j "$jobs" --target corvane_benchmarks > /dev/null
  wine_results="$out/results/windows"
  mkdir -p "$wine_results"
  cut -d' ' -f1 /proc/loadavg > "$wine_results/load-average"
  export WINEPREFIX="$PWD/build/windows-bench/wineprefix" WINEARCH=win32 WINEDEBUG=-all
  export WINEDLLOVERRIDES="mscoree=;mshtml=;winemenubuilder.exe="
  unset DISPLAY WAYLAND_DISPLAY
  if [[ ! -d "$WINEPREFIX" ]]; then
    timeout 300 wineboot --init > /dev/null 2>&1 < /dev/null
    timeout 60 wineserver -w < /dev/null
  fi
  # A wineserver of the prefix's own, kept up for all the programs and stopped at the end; one
  # that already runs for the prefix (status 2) is used as it is and left running.
  status=0
  wineserver -p > /dev/null 2>&1 < /dev/null || status=$?
  if [[ $status -eq 0 ]]; then
    trap 'wineserver -k > /dev/null 2>&1 < /dev/null' EXIT
  elif [[ $status -eq 2 ]]; then
    echo "== a wineserver already runs for $WINEPREFIX: the benchmarks use it"
  else
    echo "$0: wineserver -p failed (status $status) for $WINEPREFIX" >&2
    exit 1
  fi
  for program in build/windows-bench/bench/*.exe; do
    bench=$(basename "$program" .exe)
    run_bench "$wine_results" "$bench" timeout 600 wine "$program"
  done
fi

python3 scripts/performance-report.py "$out/results" > docs/performance.md
echo "docs/performance.md written"
