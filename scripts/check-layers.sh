#!/usr/bin/env bash
# Checks the includes of the repository's own headers:
# 1. Every folder of src/ includes only its own folder and the folders below it:
#      interface > dialog > keywords > mbal > state > platform > core
# 2. Every include names its folder ("core/Text.h", "corvane-host/cli/HostMain.h",
#    "win/shell/ComStrings.h"; the roots are in CMakeLists.txt); only the headers the build
#    writes stand bare.
# 3. Outside src/, each part includes only what it may use: the reader io/ and the simulated
#    server sim/ neither the tool nor the Windows builds, the tool not the Windows builds. Inside
#    the tool, shared/ < replay/ < run/ < cli/; inside win/, shell/ (what every binary shares)
#    includes no binary's folder, and the binaries' folders include only the shell and their own
#    (the tool's Windows door also the link's interface for it, link/ReplaySupport.h).
# Prints each include that breaks a rule and fails if there is one.
set -euo pipefail
cd "$(dirname "$0")/.."
declare -A rank=([core]=0 [platform]=1 [state]=2 [mbal]=3 [keywords]=4 [dialog]=5 [interface]=6)
layers="core platform state mbal keywords dialog interface"
generated="CorvaneVersion.h Corvane_h.h"
# What each part's includes may name: a folder (what lies below it) or a file.
declare -A may=(
  [io]="core io"
  [sim]="core platform io sim"
  [tools]="$layers io sim corvane-host"
  [tools/corvane-host/shared]="$layers io sim corvane-host/shared"
  [tools/corvane-host/replay]="$layers io sim corvane-host/shared corvane-host/replay"
  [tools/corvane-host/run]="$layers io sim corvane-host/shared corvane-host/replay corvane-host/run"
  [win]="$layers io sim corvane-host win"
  [win/shell]="core platform win/shell"
  [win/link]="$layers win/shell win/link win/RecordingFiles.h"
  [win/sim]="core platform sim win/shell win/sim"
  [win/host]="$layers corvane-host win/shell win/link/ReplaySupport.h win/host"
  [fuzz]="$layers io sim corvane-host win fuzz"
  [bench]="$layers io sim corvane-host win bench"
  [tests/unit]="$layers io sim corvane-host support win/shell/UniqueHandle.h"
  [tests/windows]="$layers win tests"
)
status=0

includes() {  # includes FOLDER: "file:line:#include ..." of every quoted include below FOLDER
  grep -rnE '^#include "' "$1" --include='*.h' --include='*.cpp' || true
}

while IFS= read -r hit; do
  file=${hit%%:*}
  from=$(basename "$(dirname "$file")")
  to=$(sed -E 's/.*#include "([^/"]+)\/.*/\1/' <<< "$hit")
  if [[ -z ${rank[$from]+x} || -z ${rank[$to]+x} || ${rank[$to]} -gt ${rank[$from]} ]]; then
    echo "upward include: ${hit}"
    status=1
  fi
done < <(grep -rnE '^#include "[^/"]+/' src --include='*.h' --include='*.cpp')

while IFS= read -r hit; do
  name=$(sed -E 's/.*#include "([^"]+)".*/\1/' <<< "$hit")
  if [[ " $generated " != *" $name "* ]]; then
    echo "names no folder: ${hit}"
    status=1
  fi
done < <(for folder in src io sim tools win fuzz bench tests; do includes "$folder"; done |
         grep -E '#include "[^/"]+"')

may_include() {  # may_include PART PATH: whether PART may include PATH
  local allowed
  for allowed in ${may[$1]}; do
    [[ $2 == "$allowed" || $2 == "$allowed"/* ]] && return 0
  done
  return 1
}

for part in "${!may[@]}"; do
  while IFS= read -r hit; do
    to=$(sed -E 's/.*#include "([^"]+)".*/\1/' <<< "$hit")
    if ! may_include "$part" "$to"; then
      echo "$part may not include $to: ${hit}"
      status=1
    fi
  done < <(includes "$part" | grep -E '#include "[^/"]+/')
done

[[ $status -eq 0 ]] && echo "layers: every include names its folder, and each points to its own" \
  "folder or one it may use"
exit $status
