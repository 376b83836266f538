#!/usr/bin/env python3
"""Accuracy and cost of the tuner's pitch estimate, printed for the record.

Writes every semitone from E1 to F♯6 (pitch_sets: pure tones, harmonic tones with a weak
fundamental, plucked strings with inharmonic partials, harmonic tones in noise), runs
veltano-listen --pitch on each set and, when it is installed, Debian's `aubiopitch -p yin` on the
same files with the same 4096-sample frames, and prints per set the median absolute error in cents of the estimates within a
semitone of the truth, the share of estimates an octave (or more) off, of estimates off by
anything else, and of frames without an estimate. Last, the cost of one 4096-sample frame
natively (pitch_bench) and in core.wasm under Node. Not part of the test command.

Usage: core/bench/pitch_accuracy.py [--build build/release] [--keep FOLDER]
aubiopitch comes with `apt-get install aubio-tools`, wanted for the benchmarks only.
"""
import argparse
import json
import math
import os
import shutil
import statistics
import subprocess
import sys
import tempfile

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
FRAME = 4096
# Estimates are taken from inside each note, clear of its attack and of its end.
SETTLE = 0.05
# aubio reads frames of the tuner's length (its default of 2048 reaches down to 47 Hz only, above
# E1 and F1), every 512 samples, stamped at their start.
AUBIO_BUFFER = 4096
AUBIO_HOP = 512
# F♯6, the only note of the sets above the 1.45 kHz the search reaches without extrapolating.
TOP_NOTE = 90


def veltano(tool, wav, folder):
    out = os.path.join(folder, os.path.basename(wav) + ".pitch.json")
    subprocess.run([tool, "--in", wav, "--instrument", "Piano", "--out", out, "--pitch"], check=True)
    with open(out) as file:
        result = json.load(file)
    span = FRAME / result["rate"]
    return [(t - span, t, hz) for t, hz in result["frames"]]


def aubio(wav, rate):
    text = subprocess.run(["aubiopitch", "-i", wav, "-p", "yin", "-B", str(AUBIO_BUFFER), "-H", str(AUBIO_HOP)], check=True, capture_output=True, text=True).stdout
    span = AUBIO_BUFFER / rate
    estimates = []
    for line in text.splitlines():
        fields = line.split()
        if len(fields) == 2:
            t, hz = float(fields[0]), float(fields[1])
            estimates.append((t, t + span, hz))
    return estimates


class Score:
    def __init__(self):
        self.errors = []
        self.octave = self.other = self.none = self.count = 0

    def add(self, truth, hz):
        self.count += 1
        if hz <= 0:
            self.none += 1
            return
        cents = 1200 * math.log2(hz / truth)
        octaves = round(cents / 1200)
        if octaves != 0 and abs(cents - 1200 * octaves) < 100:
            self.octave += 1
        elif abs(cents) < 100:
            self.errors.append(abs(cents))
        else:
            self.other += 1

    def cells(self):
        median = statistics.median(self.errors) if self.errors else float("nan")
        share = lambda n: n / self.count if self.count else float("nan")
        return f"{self.count:6d} {median:7.3f} {share(self.octave):7.3f} {share(self.other):6.3f} {share(self.none):6.3f}"


def score(notes, estimates, above=None):
    result = Score()
    for start, end, truth, midi in notes:
        if above is not None and midi < above:
            continue
        for begins, ends, hz in estimates:
            if begins >= start + SETTLE and ends <= end:
                result.add(truth, hz)
    return result


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--build", default=os.path.join(ROOT, "build", "release"))
    parser.add_argument("--keep", help="write the notes into this folder and keep them")
    args = parser.parse_args()
    bin_dir = os.path.join(args.build, "bin")
    for needed in ("veltano-listen", "pitch_sets", "pitch_bench"):
        if not os.path.exists(os.path.join(bin_dir, needed)):
            sys.exit(f"{needed} not found in {bin_dir}: run scripts/build release")
    with_aubio = shutil.which("aubiopitch") is not None
    if not with_aubio:
        print("aubiopitch not found: `apt-get install aubio-tools` adds the comparison columns\n")

    folder = args.keep or tempfile.mkdtemp(prefix="veltano-pitch-sets-")
    os.makedirs(folder, exist_ok=True)
    try:
        subprocess.run([os.path.join(bin_dir, "pitch_sets"), folder], check=True)
        with open(os.path.join(folder, "labels.json")) as file:
            sets = json.load(file)
        tool = os.path.join(bin_dir, "veltano-listen")
        methods = ["veltano-listen"] + (["aubiopitch yin -B 4096"] if with_aubio else [])
        print("Pitch of every semitone E1..F♯6, detuned by up to ±20 ct, at 48 kHz: estimates taken,")
        print("median |error| in cents of those within a semitone, and the shares an octave off, off by")
        print("anything else, and without an estimate\n")
        print("set".ljust(36) + "".join(f"  {m:<36}" for m in methods))
        print(" " * 36 + "   frames  |med|ct  octave  other   none" * len(methods))
        rows = []
        for entry in sets:
            found = {"veltano-listen": veltano(tool, entry["file"], folder)}
            if with_aubio:
                found["aubiopitch yin -B 4096"] = aubio(entry["file"], 48000)
            rows.append((entry["set"], {m: score(entry["notes"], found[m]) for m in methods}))
            rows.append(("  of which F♯6 (above 1.45 kHz)", {m: score(entry["notes"], found[m], above=TOP_NOTE) for m in methods}))
        for name, scores in rows:
            print(name.ljust(36) + "".join("  " + scores[m].cells() for m in methods))
        print("\nTargets: |med| under 0.5 ct on pure and harmonic tones, under 2 ct on plucked ones;")
        print("no more octave errors than aubiopitch on any set.")
    finally:
        if not args.keep:
            shutil.rmtree(folder, ignore_errors=True)

    print("\nCost of one 4096-sample frame at 48 kHz (the search stops at the first dip)")
    report = json.loads(subprocess.run([os.path.join(bin_dir, "pitch_bench"), "--benchmark_format=json",
                                        "--benchmark_min_time=1"], check=True, capture_output=True, text=True).stdout)
    native = {bench["name"].split("/")[1]: bench["real_time"] for bench in report["benchmarks"]}
    wasm_path = os.path.join(args.build, "wasm", "core.wasm")
    node = shutil.which("node", path=os.pathsep.join([os.path.join(ROOT, "build", "tools", "node", "bin"), os.environ.get("PATH", "")]))
    wasm = {}
    if node and os.path.exists(wasm_path):
        wasm = json.loads(subprocess.run([node, os.path.join(ROOT, "core", "bench", "pitch_wasm_speed.mjs"), wasm_path],
                                         check=True, capture_output=True, text=True).stdout)
    else:
        print("  wasm: node or core.wasm not found")
    print("  frame".ljust(14) + "native µs".rjust(11) + "wasm µs".rjust(11))
    for name, micros in native.items():
        print(f"  {name:<12}{micros:11.1f}" + (f"{wasm[name]:11.1f}" if name in wasm else ""))
    print("  (a frame arrives every 85 ms)")


if __name__ == "__main__":
    main()
