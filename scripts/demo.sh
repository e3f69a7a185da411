#!/usr/bin/env bash
# Runs a coupled prediction of the oil-field sample on the simulated reservoir server: builds
# corvane-host, prints the per-step table and writes the results file and the plot into
# build/demo. Extra arguments go to `corvane-host run` (for example another case file's options).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake -S . -B build/native -DCMAKE_BUILD_TYPE=RelWithDebInfo > /dev/null
cmake --build build/native -j "$(nproc)" --target corvane-host
mkdir -p build/demo
cd build/demo
../native/tools/corvane-host/corvane-host run "$@" ../../examples/cases/oil-field.case
echo "Results: build/demo/oil-field.mbr   Plot: build/demo/oil-field.svg"
