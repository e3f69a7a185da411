#!/usr/bin/env python3
"""A coupled prediction at scale, played by corvane-host run on the simulated server:
    bench/scale-run.py TOOL LAYERS STEPS FOLDER [RUN]
writes a case of LAYERS layers, ten to a well (LAYERS / 10 oil producers), on ten oil tanks in
STEPS daily steps, with its model, into FOLDER, runs TOOL on it and writes FOLDER/scale-LAYERS-
STEPS-RUN.json (RUN 1 by default): the tool's per-step split (milliseconds per step in all, in
the server, in the link and the host; the median and the slowest step, by the wall clock and by
the CPU time of the tool's thread), the run's wall-clock seconds and its peak resident memory. The tanks' bubble point lies below the pressure the
network holds, so that no tank falls below it. Called by scripts/performance.sh."""
import json
import pathlib
import re
import resource
import subprocess
import sys
import time

LAYERS_PER_WELL = 10
TANKS = 10


def write_case(layers, steps, folder):
    wells = layers // LAYERS_PER_WELL
    model = ["[model]", "name = Scale field", "start-date = 2020-01-01",
             "history-end = 2025-01-01", ""]
    for t in range(TANKS):
        model += [f"[tank T{t + 1}]", "type = oil", f"pressure = {4000 + 20 * t}",
                  "temperature = 200", f"ooip = {200 * wells}", "boi = 1.3", "ct = 1.5e-5",
                  "rsi = 600", "bubble-point = 1000", "bw = 1.02", ""]
    case = [f"# {layers} layers, {LAYERS_PER_WELL} a well, {TANKS} tanks, {steps} daily steps.",
            "[case]", f"model = scale-{layers}.mbi", "start-date = 01 Jan 2025",
            f"steps = {steps}", "step-days = 1", ""]
    for w in range(wells):
        name = f"W{w + 1}"
        model += [f"[well {name}]", "type = oil-producer", ""]
        case += [f"[well {name}]", "type = producer", ""]
        for k in range(LAYERS_PER_WELL):
            model += [f"[layer {name}]", f"tank = T{(w * LAYERS_PER_WELL + k) % TANKS + 1}",
                      "ipr = straight-line", f"pi = {2 + k % 3}", ""]
            case += [f"[layer {name}-{k + 1}]", f"well = {name}", f"main-code = {name}L{k + 1}",
                     f"mbal-well = {name}", f"mbal-layer = {k + 1}", "fbhp = 1500",
                     "max-rate = 2000", ""]
    (folder / f"scale-{layers}.mbi").write_text("\n".join(model))
    path = folder / f"scale-{layers}-{steps}.case"
    path.write_text("\n".join(case))
    return path


SUMMARY = re.compile(
    r"Per time step: .*?, (?P<all>[0-9.]+) ms in all, (?P<server>[0-9.]+) ms in the server "
    r".*?, (?P<host>[0-9.]+) ms in the link and this host; the median step (?P<median>[0-9.]+) "
    r"ms, the slowest (?P<slowest>[0-9.]+) ms \(step (?P<slowest_step>[0-9]+)\)"
    r"(?:; by the CPU time of the thread, the median step (?P<cpu_median>[0-9.]+) ms, the slowest "
    r"(?P<cpu_slowest>[0-9.]+) ms \(step (?P<cpu_slowest_step>[0-9]+)\))?")


def main():
    if len(sys.argv) not in (5, 6):
        sys.exit(__doc__)
    run_number = int(sys.argv[5]) if len(sys.argv) == 6 else 1
    tool, layers, steps = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
    folder = pathlib.Path(sys.argv[4])
    if layers < LAYERS_PER_WELL or layers % LAYERS_PER_WELL:
        sys.exit("LAYERS must be a multiple of 10")
    folder.mkdir(parents=True, exist_ok=True)
    case = write_case(layers, steps, folder)
    start = time.monotonic()
    # The table is large (a column per layer): it goes to a file, as a host's log would.
    with open(folder / f"scale-{layers}-{steps}.out", "w") as out:
        run = subprocess.run([tool, "run", "--quiet", "--results", str(case.with_suffix(".mbr")),
                              "--plot", str(case.with_suffix(".svg")), str(case)],
                             stdout=out, stderr=subprocess.PIPE, text=True)
    seconds = time.monotonic() - start
    found = SUMMARY.search(run.stderr)
    if run.returncode != 0 or not found:
        sys.exit(f"{tool} run {case} failed (status {run.returncode}):\n{run.stderr}")
    # The CPU figures are there where the platform keeps each thread's CPU time.
    figures = {key: float(value) for key, value in found.groupdict().items() if value is not None}
    figures.update(layers=layers, steps=steps, seconds=seconds,
                   peak_mb=resource.getrusage(resource.RUSAGE_CHILDREN).ru_maxrss / 1024)
    (folder / f"scale-{layers}-{steps}-{run_number}.json").write_text(json.dumps(figures, indent=1) + "\n")


main()
