#!/usr/bin/env bash
# Builds and runs every test: the native build, the same tests under AddressSanitizer and
# UndefinedBehaviorSanitizer, an optimised (Release) build with the quick session tests, the
# fuzzers for a bounded time, and the 32-bit and 64-bit Windows builds under Wine (the dialog's
# window on a virtual screen, with screenshots); at the end, that the tests left nothing in the
# source tree outside build*/. Warnings are errors here, unlike in a user's build.
# CORVANE_FUZZ_SECONDS sets the time of the four fuzzers (55 under CI, 15
# otherwise); the fourth, of the COM shell's Invoke, runs in the Wine lanes (5 s in the 64-bit).
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc)
strict=(-DCORVANE_WERROR=ON)

# Files and folders outside build*/ that git does not track, ignored ones too: the tests may add
# none (a results file under the link's default name once landed in the root that way).
untracked() {
  git ls-files --others --directory 2>/dev/null | grep -v '^build[^/]*/$' | sort || true
}
untracked_before=$(untracked)

bash scripts/install-deps.sh --windows

# Each stage's heading says how long the run has taken so far.
stage() { echo "== $1 (at $((SECONDS / 60)) min $((SECONDS % 60)) s)"; }

stage "source checks"
bash scripts/check-format.sh
bash scripts/check-layers.sh

stage "native build and tests"
cmake --preset native "${strict[@]}" -DCORVANE_BUILD_UNIT_TESTS=ON -DCORVANE_BUILD_BENCHMARKS=ON \
  > /dev/null
cmake --build --preset native -j "$jobs"
ctest --preset native -j "$jobs"

# demo.sh called from another folder with a relative case path: it takes the case from there,
# and its plot and results file in out/ are those the tool writes for that case.
stage "demo.sh from another folder"
root=$PWD
demo=$(mktemp -d)
demo_fail() {
  echo "demo.sh: $1 (see $demo)" >&2
  exit 1
}
mkdir "$demo/cases"
cp tests/sweep/short.case "$demo/cases/demo-check.case"
out_existed=$([[ -d out ]] && echo 1 || echo 0)
(cd "$demo" && bash "$root/scripts/demo.sh" cases/demo-check.case > demo.out 2> demo.err) ||
  demo_fail "exit $? from the demo of cases/demo-check.case"
build/native/tools/corvane-host/corvane-host run --quiet --results "$demo/check.mbr" \
  --plot "$demo/check.svg" "$demo/cases/demo-check.case" > "$demo/check.out" 2>&1 ||
  demo_fail "the tool's own run failed"
grep -qx "Output in $root/out" "$demo/demo.out" || demo_fail "no line \"Output in $root/out\""
cmp -s out/demo-check.mbr "$demo/check.mbr" || demo_fail "out/demo-check.mbr differs"
cmp -s out/demo-check.svg "$demo/check.svg" || demo_fail "out/demo-check.svg differs"
rm -f out/demo-check.mbr out/demo-check.svg
[[ $out_existed -eq 1 ]] || rmdir out
rm -rf "$demo"
echo "demo.sh: the case from the caller's folder, its outputs in out/"

stage "memory ceiling"
bash tests/limits/memory-ceiling.sh build/native

stage "fault sweep with recovery"
bash scripts/fault-sweep.sh build/native/tools/corvane-host/corvane-host tests/sweep/short.case

stage "sanitizer build and tests"
cmake --preset sanitize "${strict[@]}" -DCORVANE_BUILD_UNIT_TESTS=ON > /dev/null
cmake --build --preset sanitize -j "$jobs"
ctest --preset sanitize -j "$jobs"

# The optimiser's warnings differ from the other builds'. Configured as on a machine without
# GoogleTest and Google Benchmark, which leaves out the unit tests and benchmarks: the session
# tests are the quick check here.
stage "Release build and session tests"
cmake --preset release -B build/release-check "${strict[@]}" \
  -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON -DCMAKE_DISABLE_FIND_PACKAGE_benchmark=ON > /dev/null
cmake --build build/release-check -j "$jobs"
ctest --test-dir build/release-check -j "$jobs" --output-on-failure

stage "fuzzers"
fuzz_seconds=${CORVANE_FUZZ_SECONDS:-$([[ "${CI:-}" == true ]] && echo 55 || echo 15)}
bash scripts/fuzz.sh "$fuzz_seconds"

stage "Windows build (i686-w64-mingw32) and tests under Wine"
cmake --preset windows "${strict[@]}" > /dev/null
cmake --build --preset windows -j "$jobs"
# The dialog's developer test panel is within reach only in a build of its own; the checks need
# only its DLL.
cmake --preset windows -B build/windows-developer "${strict[@]}" -DCORVANE_DEVELOPER_PANEL=ON \
  -DCORVANE_BUILD_TESTS=OFF > /dev/null
cmake --build build/windows-developer -j "$jobs" --target Corvane
CORVANE_FUZZ_SECONDS=$fuzz_seconds bash tests/windows/run-wine-tests.sh build/native build/windows \
  build/windows-developer

stage "64-bit Windows build (x86_64-w64-mingw32) and tests under Wine"
cmake --preset windows64 "${strict[@]}" > /dev/null
# Only what its tests run: the call timing stays with the 32-bit lane, and the Invoke fuzzer
# runs its seeds and a few seconds of mutations.
cmake --build --preset windows64 -j "$jobs" --target Corvane CorvaneSim CorvaneSimServer \
  corvane-host corvane-com-checks corvane-dialog-checks corvane-server-process-checks \
  corvane-regfree-checks \
  fuzz-invoke-replay fuzz-session-replay fuzz-model-replay fuzz-case-replay
CORVANE_WIN32_BUILD=build/windows CORVANE_FUZZ_SECONDS=5 bash tests/windows/run-wine-tests.sh \
  build/native build/windows64

stage "nothing left in the source tree"
left=$(comm -13 <(echo "$untracked_before") <(untracked))
if [[ -n "$left" ]]; then
  echo "the tests left these in the source tree:" >&2
  echo "$left" >&2
  exit 1
fi
echo "nothing left outside build/; all tests passed in $((SECONDS / 60)) min $((SECONDS % 60)) s"
