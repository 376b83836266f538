"""Graded offsets over a long practice run in the real desktop application: a player who hears the
native click (app/e2e/performer.py) plays a drum hit on every beat into the test microphone, after a
calibration on the click's echo. Prints the offsets' trend (a fitted line over the run), the largest
distance of an offset from that line's start, and what the microphone delivered to the audio thread
between hits (the hits are a fixed number of samples apart in the microphone's own stream) with the
quanta its capture path copied. It also reads both null sinks against the system clock: the player
passes the output to the microphone block for block, so when the sinks keep different paces its
delay, and with it every hit, moves by the difference (the test player's own drift), which is printed
and taken off the trend. Not a test: the figures are for reading.

  scripts/with-audio-server xvfb-run -a -s "-screen 0 1920x1080x24" \\
    python3 app/bench/drift.py build/release/bin/veltano MINUTES
"""
import os
import shutil
import subprocess
import sys
import tempfile
import threading
import time

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
sys.path.insert(0, os.path.join(ROOT, "app", "e2e"))
sys.path.insert(0, os.path.join(ROOT, "ui", "e2e", "desktop"))
import desktop_test  # noqa: E402
from desktop_test import App  # noqa: E402
from microphone import Microphone  # noqa: E402
from performer import Performer  # noqa: E402
import microphone_test  # noqa: E402

BPM = 120


def line(xs, ys):
    mx, my = sum(xs) / len(xs), sum(ys) / len(ys)
    slope = sum((x - mx) * (y - my) for x, y in zip(xs, ys)) / sum((x - mx) ** 2 for x in xs)
    return slope, my - slope * mx


class SinkClock:
    """A null sink's pace against the system clock: its monitor read in small fragments, the most
    samples ahead of the clock in each 5 s (the reads that waited least) on a fitted line."""

    def __init__(self, sink):
        self.best = {}
        self.reader = subprocess.Popen(["parec", f"--device={sink}.monitor", "--format=float32le", "--rate=48000",
                                        "--channels=1", "--latency-msec=20", "--raw"], stdout=subprocess.PIPE, bufsize=0)
        threading.Thread(target=self.read, daemon=True).start()

    def read(self):
        samples, start = 0, None
        for chunk in iter(lambda: self.reader.stdout.read(4096), b""):
            start = time.monotonic() if start is None else start
            samples += len(chunk) // 4
            elapsed = time.monotonic() - start
            bucket = int(elapsed // 5)
            self.best[bucket] = max(self.best.get(bucket, -1e9), samples / 48000 - elapsed)

    def ms_per_second(self):
        buckets = sorted(self.best)[1:-1]
        return line([5 * b for b in buckets], [1000 * self.best[b] for b in buckets])[0] if len(buckets) > 2 else 0.0

    def close(self):
        self.reader.kill()
        self.reader.wait()


def main(binary, minutes):
    desktop_test.BINARY = os.path.abspath(binary)
    home = tempfile.mkdtemp(prefix="veltano-drift-")
    harness = desktop_test.bundled_harness("e2e/desktop/microphoneHarness.config.ts", "microphone-harness.js",
                                           os.path.join(home, "harness"))
    microphone = Microphone()
    app = App(home)
    performer = Performer(microphone.output)
    try:
        driver = app.driver
        driver.execute(harness + "\nreturn true;")
        steps = microphone_test.MicrophoneInTheApplication("run_script")
        steps.driver = driver
        # The microphone stays open from the calibration on: a new capture stream may come with
        # another delay.
        driver.execute("window.microphone.setInstrument('Drums'); window.microphone.keepListening(true);")
        performer.echo = True
        steps.calibrate()
        measured = driver.execute("return window.microphone.measured();")
        performer.echo = False
        performer.play([])
        steps.wait_for("return window.microphone.listen();", lambda mode: mode == 1, 15)
        first = len(driver.execute("return window.microphone.updates;"))
        sinks = [SinkClock(microphone.output), SinkClock("veltano_mic")]
        steps.run_script(f"return await window.microphone.practise({BPM});")
        time.sleep(minutes * 60)
        paces = [sink.ms_per_second() for sink in sinks]
        driver.execute("window.microphone.stop();")
        updates = driver.execute(f"return window.microphone.updates.slice({first});")
        starts = driver.execute("return window.microphone.soundStarts();")
        rate = driver.execute("return window.microphone.rate();")
        copies = driver.execute("return window.microphone.copies();")
    finally:
        for sink in locals().get("sinks", []):
            sink.close()
        app.close()
        performer.close()
        microphone.close()
        shutil.rmtree(home, ignore_errors=True)

    beats = [u["at"] for u in updates if u["type"] == "beat"]
    notes = [u["time"] for u in updates if u["type"] == "note"]
    offsets = [(note, (note - min(beats, key=lambda at: abs(at - note))) * 1000) for note in notes]
    # Past half a beat an offset is read against the neighbouring beat: followed on from the one before.
    beat_ms = 60000 / BPM
    for k in range(1, len(offsets)):
        t, ms = offsets[k]
        offsets[k] = (t, ms + beat_ms * round((offsets[k - 1][1] - ms) / beat_ms))
    slope, start = line([t for t, _ in offsets], [ms for _, ms in offsets])
    t0 = offsets[0][0]
    largest = max(abs(ms - (start + slope * t0)) for _, ms in offsets)
    spacing = round(rate * 60 / BPM)
    gaps = [round((b - a) * rate) - spacing for a, b in zip(starts, starts[1:])]
    extra = [gap for gap in gaps if abs(gap) > 2]
    player = paces[0] - paces[1]
    corrected = [ms - player * (t - t0) for t, ms in offsets]
    own, own_start = line([t for t, _ in offsets], corrected)
    own_largest = max(abs(ms - (own_start + own * t0)) for ms in corrected)
    spread = (sum((ms - own_start - own * t) ** 2 for (t, _), ms in zip(offsets, corrected)) / len(corrected)) ** 0.5
    print(f"drift, {minutes} min at {BPM} BPM, calibrated {measured['seconds'] * 1000:.1f} ms: {len(notes)} notes on"
          f" {len(beats)} beats; offset trend {slope:+.4f} ms/s, offsets from {offsets[0][1]:+.1f} to"
          f" {offsets[-1][1]:+.1f} ms, largest distance from the first {largest:.1f} ms; context rate {rate};"
          f" the microphone's stream moved by {sum(extra)} frames in {len(extra)} steps ({extra[:12]}…),"
          f" {len(copies)} copied quanta; performer underruns {performer.underruns}\n"
          f"sinks against the system clock: output {paces[0]:+.4f} ms/s, microphone {paces[1]:+.4f} ms/s, so the"
          f" test player's delay moves {player:+.4f} ms/s; without it: trend {own:+.4f} ms/s, largest distance"
          f" from the first {own_largest:.1f} ms, spread about that line {spread:.2f} ms RMS")


if __name__ == "__main__":
    main(sys.argv[1], float(sys.argv[2]) if len(sys.argv) > 2 else 10)
