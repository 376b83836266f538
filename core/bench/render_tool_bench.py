#!/usr/bin/env python3
"""veltano-render against the disk it writes to.

Renders the hour of the default pattern into a RAM-backed folder and times it against dd writing
the same number of bytes there in 1 MiB blocks, in alternating rounds; then prints the peak
resident memory of a 180-minute render of the densest song, with and without its events (and
with its raw samples too). Not part of the test command; it needs the release build and about
3.2 GB free in /dev/shm.

usage: core/bench/render_tool_bench.py [TOOL]  (default: build/release/bin/veltano-render)
"""

import os
import statistics
import subprocess
import sys
import tempfile
import time
from pathlib import Path

ROOT = Path(__file__).resolve().parents[2]
SONGS = ROOT / "core" / "songs"
ROUNDS = 5


def run(argv):
    """Wall seconds and CPU seconds of one child process."""
    start = time.perf_counter()
    child = subprocess.Popen(argv)
    _, status, usage = os.wait4(child.pid, 0)
    wall = time.perf_counter() - start
    if os.waitstatus_to_exitcode(status) != 0:
        sys.exit(f"render_tool_bench: {argv[0]} failed with status {status}")
    return wall, usage.ru_utime + usage.ru_stime


def peak_kib(argv, folder):
    """Peak resident KiB of one child, through GNU time: a child forked from Python starts with
    Python's own peak, which would hide anything smaller."""
    report = folder / "peak.txt"
    run(["/usr/bin/time", "-f", "%M", "-o", str(report), *argv])
    peak = int(report.read_text().split()[-1])
    report.unlink()
    return peak


def clear(folder):
    for entry in folder.iterdir():
        entry.unlink()


def render_command(tool, song, seconds, out, *extra):
    return [tool, "--packet", str(SONGS / f"{song}.json"), "--seconds", str(seconds),
            "--out", str(out), *extra]


def against_dd(tool, folder):
    wav = folder / "hour.wav"
    run(render_command(tool, "default-pattern", 3600, wav))  # warms the caches and gives the size
    size = wav.stat().st_size
    clear(folder)
    print(f"one hour of the default pattern: {size} bytes into {folder.parent}")
    print("round   tool s   tool cpu s   dd s    tool/dd")
    ratios = []
    for round_number in range(1, ROUNDS + 1):
        tool_wall, tool_cpu = run(render_command(tool, "default-pattern", 3600, wav))
        clear(folder)
        dd_wall, _ = run(["dd", "if=/dev/zero", f"of={folder / 'dd.bin'}", "bs=1M",
                             f"count={size}", "iflag=count_bytes", "status=none"])
        clear(folder)
        ratios.append(tool_wall / dd_wall)
        print(f"{round_number:5}   {tool_wall:6.3f}   {tool_cpu:10.3f}   {dd_wall:5.3f}   "
              f"{ratios[-1]:7.2f}")
    print(f"median tool/dd: {statistics.median(ratios):.2f} (target: at most 1.5)")


def peak_memory(tool, folder):
    print("180 minutes of the densest song:")
    runs = [("without --events", []),
            ("with --events", ["--events", str(folder / "events.json")]),
            ("with --events and --samples", ["--events", str(folder / "events.json"),
                                             "--samples", str(folder / "samples.f32")])]
    for name, extra in runs:
        start = time.perf_counter()
        peak = peak_kib(render_command(tool, "densest-song", 180 * 60, folder / "long.wav", *extra),
                        folder)
        wall = time.perf_counter() - start
        clear(folder)
        print(f"  {name:28} peak resident {peak * 1024 / 1e6:5.1f} MB  ({wall:.1f} s; "
              "target: under 16 MB)")


def main():
    tool = sys.argv[1] if len(sys.argv) > 1 else str(ROOT / "build/release/bin/veltano-render")
    with tempfile.TemporaryDirectory(dir="/dev/shm", prefix="veltano-render-bench-") as name:
        folder = Path(name)
        against_dd(tool, folder)
        peak_memory(tool, folder)


if __name__ == "__main__":
    main()
