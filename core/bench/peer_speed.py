#!/usr/bin/env python3
"""The analysers and the renderer side by side with their peers, in alternating runs.

On the same files in a RAM-backed folder: veltano-listen against aubioonset (default method) on
ten minutes of clicks and of noise bursts; core.wasm under Node against aubioonset; the tuner's
pitch per 4096-sample frame (veltano-listen --pitch) against `aubiopitch -p yin` at the same
frame length; and veltano-render for one minute and for one hour against dd writing the same
bytes. Each pair runs alternately for a number of rounds; every line gives the ratio's minimum,
median and maximum (above 1: Veltano is faster, for the renderer: Veltano's time over dd's). Not
part of the test command; needs the release build, node and `apt-get install aubio-tools`.

usage: core/bench/peer_speed.py [--build build/release] [--rounds 5] [--only listen,wasm,pitch,render]
"""
import argparse
import array
import math
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time
import wave
from pathlib import Path

ROOT = Path(__file__).resolve().parents[2]
RATE = 48000
FRAME = 4096


def wall(argv, stdout=subprocess.DEVNULL):
    start = time.perf_counter()
    subprocess.run(argv, check=True, stdout=stdout)
    return time.perf_counter() - start


def write_wav(path, samples):
    with wave.open(str(path), "wb") as out:
        out.setnchannels(1)
        out.setsampwidth(2)
        out.setframerate(RATE)
        out.writeframes(samples.tobytes())


def tiled(block, seconds):
    whole = array.array("h")
    for _ in range(seconds * RATE // len(block)):
        whole.extend(block)
    return whole


def noise_bursts(path, seconds):
    """Decaying noise bursts every 150 ms over a quiet floor, ten seconds tiled."""
    x = 99
    block = array.array("h")
    for i in range(10 * RATE):
        x = (1664525 * x + 1013904223) % 2**32
        noise = x / 2**31 - 1
        age = (i % (RATE * 15 // 100)) / RATE
        block.append(int(32767 * (0.001 + 0.3 * math.exp(-30 * age)) * noise))
    write_wav(path, tiled(block, seconds))


def tones(path, seconds):
    """Harmonic notes E2..E5 (harmonics 1..6 at 1/h), a new note every half second."""
    block = array.array("h")
    for note in range(40, 77):
        hz = 440 * 2 ** ((note - 69) / 12)
        for i in range(RATE // 2):
            value = sum(math.sin(2 * math.pi * hz * h * i / RATE) / h for h in range(1, 7))
            block.append(int(32767 * 0.3 * value / 2.45))
    write_wav(path, tiled(block, seconds))


def spread(values):
    return f"min {min(values):6.2f}  median {statistics.median(values):6.2f}  max {max(values):6.2f}"


def alternate(title, ours, theirs, rounds, ratio, unit):
    """Runs the two alternately; ratio(our time, their time) per round."""
    print(f"\n{title}")
    print(f"round   veltano {unit}   peer {unit}   ratio")
    ratios = []
    ours()  # warms the file cache and the programs
    theirs()
    for round_number in range(1, rounds + 1):
        a = ours()
        b = theirs()
        ratios.append(ratio(a, b))
        print(f"{round_number:5}   {a:10.4f}   {b:7.4f}   {ratios[-1]:6.2f}")
    print(f"  ratio: {spread(ratios)}")
    return ratios


def node_wasm_seconds(wasm, wav):
    out = subprocess.run(["node", str(ROOT / "core" / "bench" / "listen_wasm_file.mjs"), str(wasm), str(wav)],
                         check=True, capture_output=True, text=True).stdout
    return float(out.split()[0])


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--build", default=str(ROOT / "build" / "release"))
    parser.add_argument("--rounds", type=int, default=5)
    parser.add_argument("--only", default="listen,wasm,pitch,render")
    args = parser.parse_args()
    only = set(args.only.split(","))
    build = Path(args.build)
    listen = build / "bin" / "veltano-listen"
    render = build / "bin" / "veltano-render"
    wasm = build / "wasm" / "core.wasm"
    for tool in ("aubioonset", "aubiopitch", "node"):
        if shutil.which(tool) is None:
            sys.exit(f"peer_speed: {tool} not found (aubio-tools, node)")

    folder = Path(tempfile.mkdtemp(prefix="veltano-peers-", dir="/dev/shm"))
    try:
        clicks, noise, notes = folder / "clicks.wav", folder / "noise.wav", folder / "tones.wav"
        out = folder / "out.json"
        if only & {"listen", "wasm"}:
            subprocess.run([str(render), "--packet", str(ROOT / "core/songs/default-pattern.json"),
                            "--seconds", "600", "--out", str(clicks)], check=True)
            noise_bursts(noise, 600)
        for name, wav in (("clicks", clicks), ("noise bursts", noise)):
            if "listen" in only:
                alternate(f"onsets, ten minutes of {name}: veltano-listen (Piano) against aubioonset, "
                          "ratio = aubio's time / Veltano's", lambda: wall(
                              [str(listen), "--in", str(wav), "--instrument", "Piano", "--out", str(out)]),
                          lambda: wall(["aubioonset", "-i", str(wav)]), args.rounds, lambda a, b: b / a, "s")
            if "wasm" in only:
                alternate(f"onsets, ten minutes of {name}: core.wasm in Node (analysis only) against "
                          "aubioonset (whole run), ratio = aubio's time / wasm's",
                          lambda: node_wasm_seconds(wasm, wav), lambda: wall(["aubioonset", "-i", str(wav)]),
                          args.rounds, lambda a, b: b / a, "s")
        if "pitch" in only:
            tones(notes, 120)
            frames = 120 * RATE // FRAME
            alternate(f"pitch, {frames} frames of {FRAME} samples (E2..E5): veltano-listen --pitch against "
                      f"aubiopitch -p yin -B {FRAME} -H {FRAME}, µs per frame, ratio = aubio's / Veltano's",
                      lambda: 1e6 / frames * wall([str(listen), "--pitch", "--in", str(notes), "--instrument", "Piano", "--out", str(out)]),
                      lambda: 1e6 / frames * wall(["aubiopitch", "-p", "yin", "-B", str(FRAME), "-H", str(FRAME),
                                                   "-i", str(notes)]),
                      args.rounds, lambda a, b: b / a, "µs")
        if "render" in only:
            for seconds, label, target in ((60, "one minute", 1.5), (3600, "one hour", 1.1)):
                wav = folder / "render.wav"
                subprocess.run([str(render), "--packet", str(ROOT / "core/songs/default-pattern.json"),
                                "--seconds", str(seconds), "--out", str(wav)], check=True)
                size = wav.stat().st_size
                wav.unlink()

                def ours():
                    taken = wall([str(render), "--packet", str(ROOT / "core/songs/default-pattern.json"),
                                  "--seconds", str(seconds), "--out", str(wav)])
                    wav.unlink()
                    return taken

                def theirs():
                    target_file = folder / "dd.bin"
                    taken = wall(["dd", "if=/dev/zero", f"of={target_file}", "bs=1M", f"count={size}",
                                  "iflag=count_bytes", "status=none"])
                    target_file.unlink()
                    return taken

                alternate(f"render, {label} of the default pattern ({size} bytes): veltano-render against dd, "
                          f"ratio = Veltano's time / dd's (target at most {target})",
                          ours, theirs, args.rounds, lambda a, b: a / b, "s")
    finally:
        shutil.rmtree(folder)


if __name__ == "__main__":
    main()
