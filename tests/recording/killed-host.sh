#!/usr/bin/env bash
# A host killed by SIGKILL while it records: three runs of a two-year daily prediction, each
# killed at another moment (the recording just begun, a few steps in, many steps in). The gzip
# files it leaves, their streams never ended, replay to their partial .expected: every call the
# session holds gives exactly the line the host got (the session is written last, so .expected
# may hold the one call more that was under way), and the replay says in one line that the
# stream ends early.
#   tests/recording/killed-host.sh HOST CASE
set -euo pipefail
host=$(realpath -e "$1")
case_file=$(realpath -e "$2")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
sed -e 's/^steps = .*/steps = 730/' -e 's/^step-days = .*/step-days = 1/' \
  -e "s#^model = \\.\\./#model = $(dirname "$(dirname "$case_file")")/#" "$case_file" > long.case

size() { stat -c %s "$1" 2>/dev/null || echo 0; }

failed=0
for bytes in 1 100000 400000; do
  dir=killed-$bytes
  mkdir "$dir"
  "$host" run --quiet --record "$dir" --results "$dir.mbr" --plot "$dir.svg" long.case \
    > /dev/null 2>&1 &
  pid=$!
  # Until the outcomes reach that many bytes on disk (the header alone for 1).
  for _ in $(seq 4000); do
    expected=$(ls "$dir"/*.expected.gz 2>/dev/null || true)
    [[ -n "$expected" && $(size "$expected") -ge $bytes ]] && break
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.005
  done
  kill -KILL "$pid" 2>/dev/null || { echo "killed at $bytes bytes: the run ended first"; exit 1; }
  wait "$pid" 2>/dev/null || true
  base=${expected%.expected.gz}
  status=0
  "$host" replay --server "script:$base.server.gz" "$base.session.gz" > replayed 2> notices ||
    status=$?
  gzip -dc "$base.expected.gz" > wanted 2> /dev/null || true
  calls=$(($(wc -l < replayed) - 2))
  # The host got what the replay prints, and at most the one call more.
  why=""
  [[ $status -eq 0 ]] || why="the replay exits $status"
  cmp -s replayed <(head -n "$(wc -l < replayed)" wanted) || why="${why:+$why; }the replay differs"
  [[ $(($(wc -l < wanted) - $(wc -l < replayed))) -le 1 ]] ||
    why="${why:+$why; }the session lacks calls that .expected holds"
  grep -q "session.gz: the compressed stream ends early" notices ||
    why="${why:+$why; }no word of the stream's early end"
  if [[ -n "$why" ]]; then
    failed=1
    echo "FAIL killed at $bytes bytes of .expected.gz: $why"
    cat notices
  else
    echo "killed at $bytes bytes of .expected.gz: $calls calls replay exactly"
  fi
done
exit $failed
