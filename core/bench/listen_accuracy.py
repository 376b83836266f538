#!/usr/bin/env python3
"""Accuracy and speed of the microphone's onset analysis, printed for the record.

Synthesises labelled performances per instrument class (listen_sets), runs veltano-listen on each
and, when it is installed, Debian's aubioonset (default method and specflux) on the same files,
and prints per set the onset F-measure at ±25 ms and the median signed and absolute timing error.
Then the application's own clicks heard through speaker and room paths at known delays: the share
of echoes found, and of those whose similarity to the click played reaches the listening layer's
thresholds. Last, the analysis speed as a multiple of real time natively (listen_bench) and in
core.wasm under Node. Not part of the test command.

Usage: core/bench/listen_accuracy.py [--build build/release] [--keep FOLDER]
aubioonset comes with `apt-get install aubio-tools`, wanted for this benchmark only.
"""
import argparse
import collections
import json
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
from concurrent.futures import ThreadPoolExecutor

WINDOW = 0.025
# Similarity an echo needs: during calibration, at the expected delay, and to refine a measurement.
THRESHOLDS = (0.76, 0.79, 0.94)
ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))


def veltano(tool, wav, instrument, folder):
    out = os.path.join(folder, os.path.basename(wav) + ".onsets.json")
    subprocess.run([tool, "--in", wav, "--instrument", instrument, "--out", out], check=True)
    with open(out) as file:
        return json.load(file)["onsets"]


def aubio(wav, method):
    command = ["aubioonset", "-i", wav] + ([] if method == "default" else ["-O", method])
    text = subprocess.run(command, check=True, capture_output=True, text=True).stdout
    return [float(line) for line in text.split()]


def match(labels, detections):
    """One-to-one pairs of label and nearest unused detection within the window."""
    used = set()
    pairs = []
    for label in labels:
        best = None
        for j, t in enumerate(detections):
            if j not in used and abs(t - label) <= WINDOW and (best is None or abs(t - label) < abs(detections[best] - label)):
                best = j
        if best is not None:
            used.add(best)
            pairs.append((label, detections[best]))
    return pairs


class Score:
    def __init__(self):
        self.hits = self.labels = self.detections = 0
        self.errors = []

    def add(self, labels, detections):
        pairs = match(labels, detections)
        self.hits += len(pairs)
        self.labels += len(labels)
        self.detections += len(detections)
        self.errors += [t - label for label, t in pairs]

    def cells(self):
        f = 2 * self.hits / (self.labels + self.detections) if self.labels + self.detections else 0
        signed = statistics.median(self.errors) * 1000 if self.errors else float("nan")
        absolute = statistics.median(abs(e) for e in self.errors) * 1000 if self.errors else float("nan")
        return f"{f:5.3f} {signed:+6.1f} {absolute:5.1f}"


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--build", default=os.path.join(ROOT, "build", "release"))
    parser.add_argument("--keep", help="write the performances into this folder and keep them")
    args = parser.parse_args()
    bin_dir = os.path.join(args.build, "bin")
    tool = os.path.join(bin_dir, "veltano-listen")
    for needed in ("veltano-listen", "listen_sets", "listen_bench"):
        if not os.path.exists(os.path.join(bin_dir, needed)):
            sys.exit(f"{needed} not found in {bin_dir}: run scripts/build release")
    with_aubio = shutil.which("aubioonset") is not None
    if not with_aubio:
        print("aubioonset not found: `apt-get install aubio-tools` adds the comparison columns\n")

    folder = args.keep or tempfile.mkdtemp(prefix="veltano-listen-sets-")
    os.makedirs(folder, exist_ok=True)
    try:
        subprocess.run([os.path.join(bin_dir, "listen_sets"), folder], check=True)
        takes = []
        for name in sorted(os.listdir(folder)):
            if name.endswith(".wav"):
                with open(os.path.join(folder, name[:-4] + ".json")) as file:
                    takes.append((os.path.join(folder, name), json.load(file)))

        methods = ["veltano"] + (["default", "specflux"] if with_aubio else [])

        def analyse(take):
            wav, labels = take
            found = {"veltano": veltano(tool, wav, labels["instrument"], folder)}
            for method in methods[1:]:
                found[method] = aubio(wav, method)
            return found

        with ThreadPoolExecutor(max_workers=min(8, os.cpu_count() or 1)) as pool:
            results = list(pool.map(analyse, takes))

        scores = collections.OrderedDict()
        for (wav, labels), found in zip(takes, results):
            if "onsets" not in labels:
                continue
            row = scores.setdefault(labels["set"], {m: Score() for m in methods})
            for method in methods:
                times = [o[1] for o in found[method]] if method == "veltano" else found[method]
                row[method].add(labels["onsets"], times)

        heading = "set".ljust(30) + "notes" + "".join(f"  {m:>17}" for m in ("veltano-listen",) + tuple(f"aubio {m}" for m in methods[1:]))
        print("Onsets: F-measure at ±25 ms, median signed and absolute error in ms\n")
        print(heading)
        print(" " * 35 + "  F     med  |med|" * len(methods))
        for name, row in scores.items():
            print(name.ljust(30) + str(row["veltano"].labels).rjust(5) + "".join("  " + row[m].cells() for m in methods))

        print("\nThe application's clicks heard back (instrument Piano): echoes found within ±25 ms,")
        print("their timing error, and the share whose similarity to the click played reaches a threshold\n")
        print("path".ljust(30) + "echoes  found  med ms  |med| ms" + "".join(f"  ≥{t:.2f}" for t in THRESHOLDS))
        for (wav, labels), found in zip(takes, results):
            if "clicks" not in labels:
                continue
            onsets = found["veltano"]
            errors, similar = [], [0] * len(THRESHOLDS)
            for at, sound, delay in labels["clicks"]:
                near = [o for o in onsets if abs(o[1] - (at + delay)) <= WINDOW]
                if not near:
                    continue
                onset = min(near, key=lambda o: abs(o[1] - (at + delay)))
                errors.append(onset[1] - at - delay)
                for i, threshold in enumerate(THRESHOLDS):
                    similar[i] += onset[7 + sound] >= threshold
            n = len(labels["clicks"])
            print(labels["set"].ljust(30) + f"{n:6d} {len(errors) / n:6.3f} {statistics.median(errors) * 1000:+7.1f} "
                  f"{statistics.median(abs(e) for e in errors) * 1000:8.1f}" + "".join(f"  {s / n:5.3f}" for s in similar))
    finally:
        if not args.keep:
            shutil.rmtree(folder, ignore_errors=True)

    print("\nSpeed: seconds of 48 kHz input analysed per second, in 128-frame blocks")
    report = json.loads(subprocess.run([os.path.join(bin_dir, "listen_bench"), "--benchmark_format=json",
                                        "--benchmark_min_time=1"], check=True, capture_output=True, text=True).stdout)
    for bench in report["benchmarks"]:
        print(f"  native {bench['name'].split('/')[1]:<12} {bench['x_realtime']:7.0f}× real time (target 500×)")
    wasm = os.path.join(args.build, "wasm", "core.wasm")
    node = shutil.which("node", path=os.pathsep.join([os.path.join(ROOT, "build", "tools", "node", "bin"), os.environ.get("PATH", "")]))
    if node and os.path.exists(wasm):
        speeds = json.loads(subprocess.run([node, os.path.join(ROOT, "core", "bench", "listen_wasm_speed.mjs"), wasm],
                                           check=True, capture_output=True, text=True).stdout)
        for name, speed in speeds.items():
            print(f"  wasm   {name.lower() + '_48k':<12} {speed:7.0f}× real time (target 250×)")
    else:
        print("  wasm: node or core.wasm not found")


if __name__ == "__main__":
    main()
