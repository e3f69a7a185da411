#!/usr/bin/env bash
# The link and the tool under address-space limits, as in a 32-bit host (native build only:
# AddressSanitizer reserves far more address space than any limit here).
#   tests/limits/memory-ceiling.sh BUILD_DIR_NATIVE
# 1. The whole test suite, sessions and fuzz corpora included, under 1.5 GB: nothing aborts.
# 2. A dialog that shows one 100,000-character MBAL well name in each of 32766 MBAL layer slots
#    (the text of each cell capped, as a grid shows it) under 256 MB: the call succeeds in a
#    fraction of a second, and the session goes on.
set -euo pipefail
build=$(cd "$1" && pwd)
host=$build/tools/corvane-host/corvane-host
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

echo "-- the test suite under a 1.5 GB address-space limit"
(ulimit -v $((1536 * 1024)) && ctest --test-dir "$build" -j "$(nproc)" --output-on-failure > "$work/ctest.log" 2>&1) || {
  tail -40 "$work/ctest.log"
  exit 1
}
tail -3 "$work/ctest.log"

echo "-- a dialog of 32766 rows showing a 100,000-character name, under a 256 MB limit"
{
  echo 'setnum INITIALISECORVANE'
  echo 'setstr MBALWELLNAME num=255 value="W"'
  printf 'setstr MBALWELLNAME value="%s"\n' "$(head -c 100000 /dev/zero | tr '\0' W)"
  echo 'setstr ADDMBALLAYERNAME num=32766 value="L"'
  echo 'dialog'
  echo 'getnum TOTALNUMOFMBALLAYERS'
} > "$work/big-dialog.session"
status=0
started=$(date +%s%N)
(ulimit -v $((256 * 1024)) && "$host" replay "$work/big-dialog.session" > "$work/out" 2> "$work/err") || status=$?
elapsed=$((($(date +%s%N) - started) / 1000000))
if [[ $status -ne 0 ]] || ! grep -qx 'dialog -> hr=0x00000000' "$work/out" ||
  ! grep -qx 'getnum TOTALNUMOFMBALLAYERS -> hr=0x00000000 num=0 idnum=0 result=32766' "$work/out"; then
  echo "FAIL: status $status; the dialog call must succeed and the session go on" >&2
  grep -v '^  dialog: vaSpread' "$work/out" | cut -c1-200 | tail -5 >&2
  cat "$work/err" >&2
  exit 1
fi
echo "ok: the dialog call succeeded under 256 MB in $elapsed ms and the session went on"
