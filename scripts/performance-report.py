#!/usr/bin/env python3
"""Writes docs/performance.md (to standard output) from the benchmarks' JSON files in the folder
given as the only argument: the native ones there, those run under Wine in its folder windows/.
Called by scripts/performance.sh."""

import json
import os
import platform
import subprocess
import sys

results = sys.argv[1]


class Results:
    """The medians of one folder's benchmark JSON files, read with one of the two clocks."""

    def __init__(self, folder, clock):
        self.clock = clock
        self.runs = {}
        self.context = None
        for name in sorted(os.listdir(folder)):
            if not name.endswith(".json"):
                continue
            with open(os.path.join(folder, name)) as f:
                data = json.load(f)
            self.context = self.context or data["context"]
            for b in data["benchmarks"]:
                if b.get("aggregate_name") == "median":
                    self.runs[b["run_name"]] = b

    def run(self, name):
        for key, value in self.runs.items():
            if key == name or key.startswith(name + "/"):
                return value
        raise KeyError(name)

    def ns(self, name):
        b = self.run(name)
        scale = {"ns": 1.0, "us": 1e3, "ms": 1e6, "s": 1e9}[b["time_unit"]]
        return b[self.clock] * scale

    def counter(self, name, key):
        return self.run(name)[key]

    def per_item(self, name):
        """The time per item of a benchmark that counts its items: items_per_second is taken
        over the CPU time, so the items per iteration are that rate times the CPU time."""
        b = self.run(name)
        scale = {"ns": 1e-9, "us": 1e-6, "ms": 1e-3, "s": 1.0}[b["time_unit"]]
        return self.ns(name) / (b["items_per_second"] * b["cpu_time"] * scale)


# Natively the CPU time; under Wine the thread CPU clock ticks in steps of 10 ms, so there the
# wall-clock time.
native = Results(results, "cpu_time")
context = native.context
wine_folder = os.path.join(results, "windows")
wine = Results(wine_folder, "real_time") if os.path.isdir(wine_folder) else None
if wine is not None and not wine.runs:
    wine = None


def fmt(value, unit="ns"):
    if value is None:
        return "—"
    if value >= 100:
        return f"{value:,.0f} {unit}"
    return f"{value:.1f} {unit}"


def ratio(value, baseline_value):
    return f"{value / baseline_value:.2f}×" if value is not None and baseline_value else "—"


rows = []  # area, measure, baseline, native: value, baseline, ratio; the same under Wine; goal


def add(group, measure, value, baseline=None, baseline_value=None, unit="ns", goal="",
        wine_value=None, wine_baseline_value=None):
    rows.append((group, measure, baseline or "—", fmt(value, unit), fmt(baseline_value, unit),
                 ratio(value, baseline_value), fmt(wine_value, unit),
                 fmt(wine_baseline_value, unit), ratio(wine_value, wine_baseline_value), goal))


def bench(group, measure, value, baseline=None, baseline_value=None, unit="ns", goal=""):
    """A row from the benchmarks: value and baseline_value take the results (native, then those
    under Wine) and give the figure."""

    def under_wine(figure):
        if wine is None or figure is None:
            return None
        try:
            return figure(wine)
        except KeyError:  # not built for Windows
            return None

    add(group, measure, value(native), baseline, baseline_value(native) if baseline_value else None,
        unit, goal, under_wine(value), under_wine(baseline_value))


# Property dispatch.
for position in ["first", "middle", "last", "unknown"]:
    label = native.run(f"BM_Lookup/{position}").get("label", "")
    which = "a name in no table" if position == "unknown" else f"the {position} name"
    bench("Dispatch", f"lookup of {which} ({label})",
          lambda r, p=position: r.ns(f"BM_Lookup/{p}"), "scan of all names",
          lambda r, p=position: r.ns(f"BM_ScanOfAllNames/{p}"))
bench("Dispatch", "whole call through the door, name in no table",
      lambda r: r.ns("BM_DoorCallOfUnknownName"), "lookup alone",
      lambda r: r.ns("BM_Lookup/unknown"))

# Number text.
bench("Number text", "a rate with 3 decimals", lambda r: r.ns("BM_FormatNumber/rate"))
bench("Number text", "an exact tie (decided by the full expansion)",
      lambda r: r.ns("BM_FormatNumber/fraction"), "a rate with 3 decimals",
      lambda r: r.ns("BM_FormatNumber/rate"))
bench("Number text", "an oil inflow table row line", lambda r: r.ns("BM_OilTableRowLine"))

# The core's exp, ln and pow (core/PortableMath) against the C library's, per call.
for function, label in [("Exp", "exp"), ("Log", "ln"), ("Pow", "pow")]:
    bench("Portable math", f"{label} per call", lambda r, f=function: r.per_item(f"BM_{f}Portable"),
          "the C library's", lambda r, f=function: r.per_item(f"BM_{f}Library"), goal="≤ 1.3×")


# Current-well rows: the time per layer of one step's writes.
def per_layer(layers):
    return lambda r: r.ns(f"BM_CurrentWellRows/{layers}") / layers


for n in (100, 1000):
    bench("Current-well rows", f"one step's rows per layer, {n} layers in {n // 10} wells",
          per_layer(n), "10 layers in 1 well", per_layer(10), goal="≤ 2× (1000 layers)")

# Time steps and storage.
bench("Time steps", "one whole step written at step 7300 of 7300, per call",
      lambda r: r.per_item("BM_WriteStepOnFullCase/7300"), "the same at step 1",
      lambda r: r.per_item("BM_WriteStepOnFullCase/1"))
layers, steps = 200, 7300
dense_mb = 1025 * (steps + 1) * (6 * 8 + 1 / 8) / 1e6  # every cell of the declared bounds
bench("Storage", f"{layers} layers × {steps} daily steps, all seven layer arrays",
      lambda r: r.counter("BM_TwentyYearsDaily", "storage_MB"), "dense arrays of 1024 layers",
      lambda r: dense_mb, unit="MB")
bench("Storage", "a property call of that twenty-year run",
      lambda r: r.counter("BM_TwentyYearsDaily", "ns_per_call"))


# The link's CPU and a server round trip.
def link_cpu(r):
    return r.counter("BM_LinkCpuPerServerCall", "link_ns_per_server_call")


calls = native.counter("BM_LinkCpuPerServerCall", "server_calls")
bench("Link and server",
      f"link CPU per server call, oil-field case, recorded answers ({calls:,.0f} server calls)",
      link_cpu, "goal", lambda r: 70.0, goal="≤ 70 ns (native)")
bench("Link and server", "server round trip in process (simulated server), per call",
      lambda r: r.counter("BM_ServerRoundTripInProcess", "ns_per_server_call"),
      "link CPU alone", link_cpu)

# The recorder: the same host calls recording nothing, into a sink that keeps nothing, into
# plain files and into gzip files (the default), the last against the plain ones.
for call, what in [("BM_SetNumber", "a number set"), ("BM_SetString", "a string set"),
                   ("BM_CallWithServerReads", "a call with six server reads")]:
    for recording, into, base, base_name in [
            (1, "a sink that keeps nothing", 0, "not recorded"),
            (3, "plain files", 0, "not recorded"),
            (2, "gzip files (the default)", 3, "plain files")]:
        bench("Recorder", f"{what}, recorded into {into}",
              lambda r, c=call, n=recording: r.ns(f"{c}/recording:{n}"), base_name,
              lambda r, c=call, b=base: r.ns(f"{c}/recording:{b}"))

# Whole predictions at scale (bench/scale-run.py), natively: the tool's own per-step split.
def scale(layers, steps):
    """The figures of the runs at that scale: those of the run whose whole step is the median."""
    folder = os.path.join(results, "scale")
    prefix = f"scale-{layers}-{steps}-"
    runs = []
    for name in sorted(os.listdir(folder)) if os.path.isdir(folder) else []:
        if name.startswith(prefix) and name.endswith(".json"):
            with open(os.path.join(folder, name)) as f:
                runs.append(json.load(f))
    if not runs:
        return None
    runs.sort(key=lambda figures: figures["all"])
    return runs[len(runs) // 2]


small, large, long_run = scale(100, 180), scale(1000, 180), scale(1000, 7300)
if small and large:
    where = "10 layers a well, 10 tanks, 180 daily steps, the median of three runs"
    add("Prediction at scale", f"a step at 100 layers ({where})", small["all"], unit="ms")
    add("Prediction at scale", "a step at 1000 layers", large["all"], "100 layers", small["all"],
        unit="ms", goal="≤ 10.3×")
    for figures in (small, large):
        add("Prediction at scale",
            f"the simulated server in a step at {figures['layers']} layers (estimated from a "
            "sample of its calls)", figures["server"], "the link and the host",
            figures["host"], unit="ms", goal="≤ 0.6× (1000 layers)")
if long_run:
    add("Prediction at scale", "1000 layers × 7300 daily steps, the whole run", long_run["seconds"],
        unit="s", goal="≤ 170 s (3× faster than 508 s)")
    add("Prediction at scale", "peak resident memory of that run", long_run["peak_mb"], unit="MB",
        goal="≤ 500 MB (951 MB before)")
    add("Prediction at scale", f"the slowest of its steps (step {long_run['slowest_step']:.0f})",
        long_run["slowest"], "the median step", long_run["median"], unit="ms", goal="≤ 3×")

# Calls into Corvane.dll, built for Windows only (bench/DllCallBench.cpp), under Wine.
if wine is not None and any(name.startswith("BM_EarlyBound/") for name in wine.runs):
    group = "Corvane.dll (32-bit)"

    def dll(measure, name, baseline=None, baseline_name=None, goal=""):
        add(group, measure, None, baseline, goal=goal, wine_value=wine.ns(name),
            wine_baseline_value=wine.ns(baseline_name) if baseline_name else None)

    dll("early-bound call, short property name", "BM_EarlyBound/short_name")
    # A long name against the short one, timed in alternating batches (paired, so that the
    # machine's load moves both alike).
    for form, name in [("early-bound call", "EarlyBound"),
                       ("late-bound `Invoke`, typed references", "LateBoundTyped"),
                       ("late-bound `Invoke`, references to variants", "LateBoundVariant")]:
        paired = f"BM_LongAgainstShortName<{name}>"
        add(group, f"{form}, long property name (over 15 characters), timed in turn with the "
            "short one", None, "short name", goal="≤ 1.05×",
            wine_value=wine.counter(paired, "long_ns"),
            wine_baseline_value=wine.counter(paired, "short_ns"))
    for form in ["short", "long"]:
        early = f"BM_EarlyBound/{form}_name"
        dll(f"late-bound `Invoke`, typed references (compiled clients), {form} name",
            f"BM_LateBoundTyped/{form}_name", "early-bound", early, goal="≤ 3×")
        dll(f"late-bound `Invoke`, references to variants (script hosts), {form} name",
            f"BM_LateBoundVariant/{form}_name", "early-bound", early, goal="≤ 3×")
    dll("early-bound set of a long string value", "BM_SetLongString", "short name",
        "BM_EarlyBound/short_name")
    dll("early-bound get of a long string value", "BM_GetLongString", "short name",
        "BM_EarlyBound/short_name")
    dll("`GetIDsOfNames`", "BM_GetIDsOfNames")


def command(*args):
    try:
        return subprocess.run(args, capture_output=True, text=True, check=True).stdout.strip()
    except (OSError, subprocess.CalledProcessError):
        return ""


cpu = ""
for line in command("lscpu").splitlines():
    if line.startswith("Model name:"):
        cpu = line.split(":", 1)[1].strip()
compiler = command("c++", "--version").splitlines()[:1]
wine_version = command("wine", "--version")
wine_programs = sorted(name[:-len(".json")] for name in os.listdir(wine_folder)
                       if name.endswith(".json")) if wine else []
native_programs = sorted(name[:-len(".json")] for name in os.listdir(results)
                         if name.endswith(".json"))
wine_load = ""
if wine:
    with open(os.path.join(wine_folder, "load-average")) as f:
        wine_load = f.read().strip()

print("# Performance")
print()
print("Written by `scripts/performance.sh` from the benchmarks in `bench/` (Google Benchmark, "
      "JSON output, the median of five repetitions, run interleaved in random order), run "
      "natively and, built for 32-bit "
      "Windows, under Wine; the calls into Corvane.dll (`bench/DllCallBench.cpp`) are built "
      "for Windows only. The numbers are a report, not a test: nothing fails on a time. Ratios "
      "compare two measures of the same run.")
print()
print("## Machine")
print()
print(f"- {context['date']}, {platform.system()} {platform.release()}, "
      f"{cpu or 'CPU unknown'}, {context['num_cpus']} CPUs at {context['mhz_per_cpu']} MHz, "
      f"load average {context['load_avg'][0]:.1f} when the native benchmarks started"
      + (f", {float(wine_load):.1f} when those under Wine started" if wine_load else ""))
print(f"- {compiler[0] if compiler else 'compiler unknown'}, Release build"
      + (f"; {wine_version}, i686-w64-mingw32 Release build" if wine
         else "; nothing run under Wine (--no-windows)"))
print("- Native figures are CPU time; figures under Wine are wall-clock time, because there "
      "the thread CPU clock advances in steps of 10 ms. Counters the benchmarks compute "
      "themselves (per call of a run, per server call) are wall-clock time in both.")
if wine:
    left_out = [p for p in native_programs if p not in wine_programs]
    print(f"- Under Wine: {', '.join(f'`{p}`' for p in wine_programs)}"
          + (f"; not built for Windows: {', '.join(f'`{p}`' for p in left_out)}"
             if left_out else ""))
print()
print("## Measures")
print()
print("| area | measure | baseline | native | native baseline | ratio "
      "| Wine | Wine baseline | ratio | goal |")
print("|---|---|---|---|---|---|---|---|---|---|")
for r in rows:
    print("| " + " | ".join(r) + " |")
print()
print("## What is measured")
print()
print("- Dispatch: the exact-name lookup of the largest table (set-number, 60 names) against a "
      "scan comparing the name with every listed name in turn; the baseline lives in "
      "`bench/DispatchBench.cpp` only.")
print("- Portable math: a call of the core's `Exp`, `Log` and `Pow`, which give the same bits "
      "on every build, against the C library's `exp`, `log` and `pow`, over 1024 arguments such "
      "as the simulated server's physics passes (`bench/PortableMathBench.cpp`).")
print("- Current-well rows: per step, \"COPYLAYEROPENCLOSESTATUS\", then per well "
      "\"CLOSEZORWELL\", \"OPENZORWELL\", \"DOWNTIME\", \"WELLNUMBER\" and the five unsuffixed "
      "rate and pressure rows for each of its ten layers, divided by the layers.")
print("- Link CPU per server call: the oil-field case is played once against the simulated "
      "server, recording the host's calls and the server's answers; its host calls are then "
      "replayed into a fresh link whose server answers from the recording (the scripted "
      "server), less the time the scripted server alone takes for the same server calls, "
      "divided by the server calls (DoCommand, SetValue, GetValue). The round trip replays the "
      "same host calls against the simulated server.")
print("- Prediction at scale: `corvane-host run` on a case that `bench/scale-run.py` writes "
      "(oil producers of ten layers each on ten oil tanks, daily steps), natively, its table "
      "into a file; per step, from the tool's summary line: the wall-clock time of each whole "
      "step (one clock read per step), and the simulated server's share estimated from one call "
      "in 16 of each kind, timed, less the clock's own cost; the link and the host are the "
      "rest. The whole run's wall-clock time and peak resident memory are those of the process.")
print("- Recorder: the same host call on a link that records nothing, on one whose recording "
      "goes to a sink that keeps nothing (the text of the lines alone), on one recording into "
      "plain files (the lines and their system calls) and on one recording into gzip files, "
      "the default (the lines, their compression with a flush per file and call, and the "
      "system calls); the call with server reads reads six values, each with its "
      "GetLastError, before a number set.")
print("- Recorder under Wine: the files are those the DLL records through (`win/`), not the "
      "tool's POSIX ones.")
print("- Corvane.dll: property calls made early-bound through the interface and late-bound "
      "through `IDispatch::Invoke` (typed references as compiled clients pass them, references "
      "to variants as script hosts pass them), a long name against a short one in batches of "
      "calls taken in turn, a long string value set and got, and "
      "`GetIDsOfNames`; `bench/DllCallBench.cpp` loads the DLL from beside it and asks its "
      "class object directly (no registration), and the wall clock decides its iterations.")
print()
print("## Rerun")
print()
print("    scripts/performance.sh              # all: natively, under Wine, and Corvane.dll")
print("    scripts/performance.sh --no-windows # the native benchmarks only")
print("    scripts/performance.sh --quick      # without the prediction of 1000 layers × 7300 steps")
print("    scripts/performance.sh --jobs 4     # at most four compile jobs (all CPUs otherwise)")
print()
print("The first run with Wine builds Google Benchmark for i686-w64-mingw32 "
      "(`scripts/windows-benchmark-lib.sh`: Debian's source package, fetched with apt, so it "
      "needs the network and root or sudo) into `build/windows-benchmark-lib`; later runs reuse "
      "it. The whole run takes about ten minutes, two of them the long prediction; the "
      "figures move with the machine's load.")
print()
print("One benchmark by hand, natively: `build/release/bench/LinkCpuBench`; under Wine, after "
      "`scripts/windows-benchmark-lib.sh`, `cmake --preset windows-bench` and "
      "`cmake --build --preset windows-bench -j \"$(nproc)\" --target corvane_benchmarks`: "
      "`wine build/windows-bench/bench/LinkCpuBench.exe` (the calls into Corvane.dll: "
      "`DllCallBench.exe`, beside a copy of the DLL). Add `--benchmark_format=json` for the "
      "JSON the report is written from.")
