#!/usr/bin/env bash
# A replay holds what the replay needs, not its script: a generated session of 200 MB replays
# in no more memory than one of 20 MB, read from a file and from standard input, plain and
# gzip. Each pair runs side by side; the peak resident set sizes (GNU time) must agree within
# 1 MB, and the 200 MB replay must print all its lines.
#   tests/limits/streaming-memory.sh HOST
set -euo pipefail
host=$(realpath -e "$1")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

# One host call of about 1 KB per line: the replay's work per byte stays small, so the 200 MB
# are read in a few seconds.
path=$(head -c 1000 /dev/zero | tr '\0' p)
line="setstr MBALMODELNAME value=\"$path\""
lines_per_mb=$((1048576 / (${#line} + 1)))
session() { echo "setnum INITIALISECORVANE"; yes "$line" | head -n $(($1 * lines_per_mb)) || true; }

peak() {  # peak KB of: replay ARGS < stdin; prints "KB LINES"
  /usr/bin/time -f %M -o rss "$host" replay --server none "$@" | wc -l > lines
  echo "$(cat rss) $(cat lines)"
}

failed=0
for form in file gzip-file stdin; do
  declare -A kb=()
  for mb in 20 200; do
    case $form in
      file) session $mb > s.session; result=$(peak s.session) ;;
      gzip-file) session $mb | gzip -1 > s.session.gz; result=$(peak s.session.gz) ;;
      stdin) result=$(session $mb | peak -) ;;
    esac
    rm -f s.session s.session.gz
    kb[$mb]=${result% *}
    lines=${result#* }
    if [[ $lines -ne $((mb * lines_per_mb + 1)) ]]; then
      echo "FAIL $form, $mb MB: $lines lines printed, expected $((mb * lines_per_mb + 1))"
      failed=1
    fi
  done
  echo "$form: 20 MB session ${kb[20]} KB, 200 MB session ${kb[200]} KB peak"
  if [[ ${kb[200]} -gt $((kb[20] + 1024)) ]]; then
    echo "FAIL $form: the 200 MB session takes more memory than the 20 MB one"
    failed=1
  fi
done
exit $failed
