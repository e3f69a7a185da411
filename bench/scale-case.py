#!/usr/bin/env python3
"""Writes a prediction case at scale for corvane-host run, with its model beside it:
    bench/scale-case.py LAYERS STEPS FOLDER
LAYERS layers, ten to a well (LAYERS / 10 oil producers), on ten oil tanks, in daily steps.
The case is FOLDER/scale-LAYERS-STEPS.case, its model FOLDER/scale-LAYERS.mbi."""
import pathlib
import sys

LAYERS_PER_WELL = 10
TANKS = 10


def main():
    if len(sys.argv) != 4:
        sys.exit(__doc__)
    layers, steps, folder = int(sys.argv[1]), int(sys.argv[2]), pathlib.Path(sys.argv[3])
    if layers < LAYERS_PER_WELL or layers % LAYERS_PER_WELL:
        sys.exit("LAYERS must be a multiple of 10")
    folder.mkdir(parents=True, exist_ok=True)
    wells = layers // LAYERS_PER_WELL
    model = ["[model]", "name = Scale field", "start-date = 2020-01-01",
             "history-end = 2025-01-01", ""]
    for t in range(TANKS):
        model += [f"[tank T{t + 1}]", "type = oil", f"pressure = {4000 + 20 * t}",
                  "temperature = 200", f"ooip = {200 * wells}", "boi = 1.3", "ct = 1.5e-5",
                  "rsi = 600", "bubble-point = 2200", "bw = 1.02", ""]
    case = [f"# {layers} layers, {LAYERS_PER_WELL} a well, {TANKS} tanks, {steps} daily steps.",
            "[case]", f"model = scale-{layers}.mbi", "start-date = 01 Jan 2025",
            f"steps = {steps}", "step-days = 1", ""]
    for w in range(wells):
        name = f"W{w + 1}"
        model += [f"[well {name}]", "type = oil-producer", ""]
        case += [f"[well {name}]", "type = producer", ""]
        for l in range(LAYERS_PER_WELL):
            model += [f"[layer {name}]", f"tank = T{(w * LAYERS_PER_WELL + l) % TANKS + 1}",
                      "ipr = straight-line", f"pi = {2 + l % 3}", ""]
            case += [f"[layer {name}-{l + 1}]", f"well = {name}", f"main-code = {name}L{l + 1}",
                     f"mbal-well = {name}", f"mbal-layer = {l + 1}", "fbhp = 1500",
                     "max-rate = 2000", ""]
    (folder / f"scale-{layers}.mbi").write_text("\n".join(model))
    (folder / f"scale-{layers}-{steps}.case").write_text("\n".join(case))


main()
