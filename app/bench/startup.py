"""Prints the time from process start to the first paint of the page, and the executable's size.

Needs a display (scripts/test runs it under Xvfb): python3 app/bench/startup.py build/release/bin/veltano
"""
import os
import statistics
import subprocess
import sys
import tempfile
import time

RUNS = 7


def first_paint_seconds(binary, data_home):
    env = dict(os.environ, XDG_DATA_HOME=data_home, XDG_CACHE_HOME=os.path.join(data_home, "cache"))
    started = time.monotonic()  # the same clock as the application's report
    done = subprocess.run([binary, "--first-paint-probe"], env=env, capture_output=True, text=True, timeout=60)
    for line in done.stdout.splitlines():
        if line.startswith("first-paint-monotonic "):
            return float(line.split()[1]) - started
    raise RuntimeError(f"no first paint reported (exit {done.returncode}): {done.stderr[-500:]}")


def main():
    binary = os.path.abspath(sys.argv[1])
    with tempfile.TemporaryDirectory(prefix="veltano-startup-") as home:
        first_paint_seconds(binary, home)  # warm the file cache and create the profile
        times = sorted(first_paint_seconds(binary, home) * 1000 for _ in range(RUNS))
    size = os.path.getsize(binary)
    print(f"startup: first paint median {statistics.median(times):.0f} ms, "
          f"min {times[0]:.0f} ms, max {times[-1]:.0f} ms over {RUNS} runs (target under 400 ms)")
    print(f"startup: executable {size / 1e6:.1f} MB ({size} bytes) with the interface embedded (target under 20 MB)")


if __name__ == "__main__":
    main()
