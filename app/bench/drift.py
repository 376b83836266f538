"""Graded offsets over a long practice run in the real desktop application: a player who hears the
native click (app/e2e/performer.py) plays a drum hit on every beat into the test microphone, after a
calibration on the click's echo. Prints the offsets' trend (a fitted line over the run), the largest
distance of an offset from that line's start, and what the microphone delivered to the audio thread
between hits (the hits are a fixed number of samples apart in the microphone's own stream). Not a
test: the figures are for reading.

  scripts/with-audio-server xvfb-run -a -s "-screen 0 1920x1080x24" \\
    python3 app/bench/drift.py build/release/bin/veltano MINUTES
"""
import os
import shutil
import sys
import tempfile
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
        steps.run_script(f"return await window.microphone.practise({BPM});")
        time.sleep(minutes * 60)
        driver.execute("window.microphone.stop();")
        updates = driver.execute(f"return window.microphone.updates.slice({first});")
        starts = driver.execute("return window.microphone.soundStarts();")
        rate = driver.execute("return window.microphone.rate();")
    finally:
        app.close()
        performer.close()
        microphone.close()
        shutil.rmtree(home, ignore_errors=True)

    beats = [u["at"] for u in updates if u["type"] == "beat"]
    notes = [u["time"] for u in updates if u["type"] == "note"]
    offsets = [(note, (note - min(beats, key=lambda at: abs(at - note))) * 1000) for note in notes]
    slope, start = line([t for t, _ in offsets], [ms for _, ms in offsets])
    t0 = offsets[0][0]
    largest = max(abs(ms - (start + slope * t0)) for _, ms in offsets)
    spacing = round(rate * 60 / BPM)
    gaps = [round((b - a) * rate) - spacing for a, b in zip(starts, starts[1:])]
    extra = [gap for gap in gaps if abs(gap) > 2]
    print(f"drift, {minutes} min at {BPM} BPM, calibrated {measured['seconds'] * 1000:.1f} ms: {len(notes)} notes on"
          f" {len(beats)} beats; offset trend {slope:+.4f} ms/s, offsets from {offsets[0][1]:+.1f} to"
          f" {offsets[-1][1]:+.1f} ms, largest distance from the first {largest:.1f} ms; context rate {rate};"
          f" the microphone's stream moved by {sum(extra)} frames in {len(extra)} steps ({extra[:12]}…);"
          f" performer underruns {performer.underruns}")


if __name__ == "__main__":
    main(sys.argv[1], float(sys.argv[2]) if len(sys.argv) > 2 else 10)
