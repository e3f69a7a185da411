#!/usr/bin/env python3
"""The figures of docs/coupling.md: each sample and stiff case in each inflow table mode against
the same case at quarter-day steps, and the plot of the stiff tanks' rates per step.

    python3 scripts/coupling-figures.py build/native/tools/corvane-host/corvane-host

Prints the tables (Markdown) on standard output and writes docs/images/coupling-stiff-rates.svg.
The fine runs take a minute or so.
"""
import csv
import math
import os
import re
import subprocess
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
HOST = os.path.abspath(sys.argv[1])
MODES = ["exact", "graded", "step-average"]
# Case, its step length, and the number of its steps in a quarter day or so (a whole number, so
# that the fine run steps onto every time of the coarse one).
CASES = [
    ("stiff-line", 30.0, 120),
    ("stiff-vogel", 90.0, 360),
    ("oil-field", 30.4375, 128),
    ("gas-condensate", 91.3125, 366),
    ("waterflood", 30.4375, 128),
]


def case_text(name, steps=None, days=None):
    with open(os.path.join(ROOT, "examples", "cases", name + ".case")) as f:
        text = f.read()
    text = text.replace("model = ../", "model = " + os.path.join(ROOT, "examples") + "/")
    if steps is not None:
        text = re.sub(r"(?m)^steps = .*$", "steps = %d" % steps, text)
        text = re.sub(r"(?m)^step-days = .*$", "step-days = %.17g" % days, text)
    return text


def steps_of(name):
    return int(re.search(r"(?m)^steps = (\d+)", case_text(name)).group(1))


def run(folder, name, mode, steps=None, days=None):
    path = os.path.join(folder, "%s-%s-%s.case" % (name, mode, steps or "coarse"))
    with open(path, "w") as f:
        f.write(case_text(name, steps, days))
    results = path[:-5] + ".mbr"
    out = subprocess.run([HOST, "run", "--quiet", "--inflow-tables", mode, "--results", results,
                          "--plot", path[:-5] + ".svg", path],
                         capture_output=True, text=True, check=True).stdout
    tanks = {}
    with open(results) as f:
        for row in csv.DictReader(f):
            tanks.setdefault(row["tank"], []).append(row)
    return tanks, out.count("WARNING : Layer ")


def column(rows, key):
    return [(float(r["prediction_days"]), float(r[key])) for r in rows]


def at(series, days):
    return min(series, key=lambda p: abs(p[0] - days))[1]


def step_rates(series, reference=None):
    """Mean rate of each step (per day, MM units) of a coarse run, or of a fine run over the
    coarse steps."""
    times = [t for t, _ in series]
    values = series if reference is None else [(t, at(reference, t)) for t in times]
    return [(b[1] - a[1]) / (b[0] - a[0]) for a, b in zip(values, values[1:])]


def main():
    folder = tempfile.mkdtemp(prefix="corvane-coupling-")
    figures = {}
    for name, days, per in CASES:
        steps = steps_of(name)
        fine = {m: run(folder, name, m, steps * per, days / per)[0] for m in ["exact", "graded"]}
        for mode in MODES:
            coarse, warnings = run(folder, name, mode)
            # A step-average table at steps of no length is the graded one.
            reference = fine["exact" if mode == "exact" else "graded"]
            figures[(name, mode)] = (coarse, reference, warnings)

    print("| case | tank | quantity | exact | graded | step-average | lag warnings (graded / step-average) |")
    print("|---|---|---|---|---|---|---|")
    for name, _, _ in CASES:
        for tank in sorted(figures[(name, "exact")][0]):
            for key, label in [("cum_oil_MMstb", "cumulative oil"), ("cum_gas_MMscf", "cumulative gas")]:
                cells = []
                for mode in MODES:
                    coarse, reference, _ = figures[(name, mode)]
                    c = column(coarse[tank], key)
                    end = at(column(reference[tank], key), c[-1][0])
                    cells.append("%+.3f %%" % (100 * (c[-1][1] / end - 1)) if end else "")
                if not any(cells):
                    continue
                warn = "%d / %d" % (figures[(name, "graded")][2], figures[(name, "step-average")][2])
                print("| %s | %s | %s | %s | %s |" % (name, tank, label, " | ".join(cells), warn))

    print()
    print("| case | step | fine-step mean, stb/d | exact | graded | step-average |")
    print("|---|---|---|---|---|---|")
    for name in ["stiff-line", "stiff-vogel"]:
        tank = "Line" if name == "stiff-line" else "Vogel"
        ref = column(figures[(name, "graded")][1][tank], "cum_oil_MMstb")
        coarse = {m: column(figures[(name, m)][0][tank], "cum_oil_MMstb") for m in MODES}
        mean = step_rates(coarse["graded"], ref)
        rates = {m: step_rates(coarse[m]) for m in MODES}
        for k in range(3):
            cells = ["%.0f (%+.1f %%)" % (1e6 * rates[m][k], 100 * (rates[m][k] / mean[k] - 1))
                     for m in MODES]
            print("| %s | %d | %.0f | %s |" % (name, k + 1, 1e6 * mean[k], " | ".join(cells)))
    plot(figures, os.path.join(ROOT, "docs", "images", "coupling-stiff-rates.svg"))


def plot(figures, path):
    """Two panels: the stiff tanks' oil rate per step in each mode, as steps, over the fine-step
    rate."""
    colours = {"exact": "#f1948a", "graded": "#e67e22", "step-average": "#2471a3"}
    width, height, margin = 900, 380, 60
    panel_w = (width - 3 * margin) / 2
    svg = ['<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d" font-family="sans-serif" font-size="12">' % (width, height),
           '<rect width="100%" height="100%" fill="white"/>']
    for p, (name, tank, title) in enumerate([("stiff-line", "Line", "straight line, monthly steps"),
                                             ("stiff-vogel", "Vogel", "Vogel, quarterly steps")]):
        x0 = margin + p * (panel_w + margin)
        y0, y1 = 40, height - 50
        fine = column(figures[(name, "graded")][1][tank], "cum_oil_MMstb")
        fine_rates = [(b[0], 1e6 * (b[1] - a[1]) / (b[0] - a[0])) for a, b in zip(fine, fine[1:])]
        series = {}
        for m in MODES:
            c = column(figures[(name, m)][0][tank], "cum_oil_MMstb")
            series[m] = [(a[0], b[0], 1e6 * (b[1] - a[1]) / (b[0] - a[0])) for a, b in zip(c, c[1:])]
        t_end = max(b for s in series.values() for _, b, _ in s)
        q_top = max(max(q for _, q in fine_rates), max(q for s in series.values() for _, _, q in s)) * 1.08

        def X(t):
            return x0 + panel_w * t / t_end

        def Y(q):
            return y1 - (y1 - y0) * q / q_top

        svg.append('<text x="%.1f" y="24" font-size="14">%s: oil rate, stb/d</text>' % (x0, title))
        svg.append('<rect x="%.1f" y="%d" width="%.1f" height="%d" fill="none" stroke="#888"/>' % (x0, y0, panel_w, y1 - y0))
        for k in range(6):
            q = q_top * k / 5
            svg.append('<text x="%.1f" y="%.1f" text-anchor="end">%.0f</text>' % (x0 - 4, Y(q) + 4, q))
        for k in range(5):
            t = t_end * k / 4
            svg.append('<text x="%.1f" y="%d" text-anchor="middle">%.0f d</text>' % (X(t), y1 + 16, t))
        svg.append('<polyline fill="none" stroke="black" stroke-width="1" points="%s"/>' %
                   " ".join("%.1f,%.1f" % (X(t), Y(q)) for t, q in fine_rates))
        for m in MODES:
            # Exact and graded rows give the same rates here: exact drawn wide, graded dashed on it.
            style = {"exact": 'stroke-width="6"',
                     "graded": 'stroke-width="2" stroke-dasharray="6,4"'}.get(m, 'stroke-width="2"')
            last = None
            for a, b, q in series[m]:
                if last is not None:
                    svg.append('<line x1="%.1f" y1="%.1f" x2="%.1f" y2="%.1f" stroke="%s" %s/>' %
                               (X(a), Y(last), X(a), Y(q), colours[m], style))
                svg.append('<line x1="%.1f" y1="%.1f" x2="%.1f" y2="%.1f" stroke="%s" %s/>' %
                           (X(a), Y(q), X(b), Y(q), colours[m], style))
                last = q
    legend = [("quarter-day steps", "black")] + [(m, colours[m]) for m in MODES]
    for k, (label, colour) in enumerate(legend):
        x = margin + k * 180
        svg.append('<line x1="%d" y1="%d" x2="%d" y2="%d" stroke="%s" stroke-width="2"/>' % (x, height - 14, x + 24, height - 14, colour))
        svg.append('<text x="%d" y="%d">%s</text>' % (x + 30, height - 10, label))
    svg.append("</svg>")
    with open(path, "w") as f:
        f.write("\n".join(svg) + "\n")


if __name__ == "__main__":
    main()
