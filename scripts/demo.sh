#!/usr/bin/env bash
# The main job: builds corvane-host and runs a coupled prediction of the sample oil field on the
# simulated reservoir server. The per-step table goes to the terminal; the plot (SVG) and the
# reservoir server's results file go to out/.
#   demo.sh [CASE]   (default examples/cases/oil-field.case)
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
case_file=$(realpath "${1:-examples/cases/oil-field.case}")

bash scripts/install-deps.sh
cmake -S . -B build/native -DCMAKE_BUILD_TYPE=RelWithDebInfo > /dev/null
cmake --build build/native -j "$(nproc)" --target corvane-host

mkdir -p out
cd out
"$root/build/native/tools/corvane-host/corvane-host" run "$case_file"
echo "Output in $root/out"
