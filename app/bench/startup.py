"""Prints the time from process start to the page's first paint, and the executable's size.

The first paint is the page's first contentful paint as WebKit records it: the metronome screen,
which is drawn in one go. Needs a display (scripts/test runs it under Xvfb):
python3 app/bench/startup.py build/release/bin/veltano
"""
import json
import os
import statistics
import subprocess
import sys
import tempfile
import time

RUNS = 7
FIRST_PAINT = "first-contentful-paint"


def start_once(binary, data_home):
    """Milliseconds from process start to navigation and to the first paint, and the page's milestones."""
    env = dict(os.environ, XDG_DATA_HOME=data_home, XDG_CACHE_HOME=os.path.join(data_home, "cache"))
    # Without a runtime folder PulseAudio's client library makes one in /tmp that outlives the run.
    if not env.get("PULSE_RUNTIME_PATH") and not env.get("XDG_RUNTIME_DIR"):
        env["PULSE_RUNTIME_PATH"] = os.path.join(data_home, "pulse-runtime")
    started = time.time() * 1000  # the page reports Unix times
    done = subprocess.run([binary, "--first-paint-probe"], env=env, capture_output=True, text=True, timeout=60)
    reported = [line.split(" ", 1)[1] for line in done.stdout.splitlines() if line.startswith("first-paint-page ")]
    if not reported:
        raise RuntimeError(f"no first paint reported (exit {done.returncode}): {done.stderr[-500:]}")
    page = json.loads(reported[0])  # milestones in ms since the navigation began
    navigation = page["navigation"] - started
    return navigation, navigation + page[FIRST_PAINT], page


def main():
    binary = os.path.abspath(sys.argv[1])
    with tempfile.TemporaryDirectory(prefix="veltano-startup-") as home:
        start_once(binary, home)  # warm the file cache and create the profile
        runs = [start_once(binary, home) for _ in range(RUNS)]
    times = sorted(first for _, first, _ in runs)
    print(f"startup: first paint median {statistics.median(times):.0f} ms, "
          f"min {times[0]:.0f} ms, max {times[-1]:.0f} ms over {RUNS} runs (target under 400 ms)")
    print(f"startup: medians, process start to navigation {statistics.median(n for n, _, _ in runs):.0f} ms, "
          f"then response {statistics.median(p['response'] for _, _, p in runs):.0f} ms, "
          f"first paint {statistics.median(p[FIRST_PAINT] for _, _, p in runs):.0f} ms after it")
    size = os.path.getsize(binary)
    print(f"startup: executable {size / 1e6:.1f} MB ({size} bytes) with the interface embedded (target under 20 MB)")


if __name__ == "__main__":
    main()
