"""The microphone in the real desktop application: a PulseAudio source in the test's private server
reaches the web view's getUserMedia. Hits of a WAV file played into it arrive as onset messages with
the ticket in force and the file's spacing; a calibration whose microphone hears the native
player's click through a delay reaches "done" with the round trip that the recorded input shows;
and a practice run on the native player, its notes from those hits and from taps, is graded (each
microphone note where its hit was recorded, no echo of the click among them) and stored.

Run by scripts/test as:
  scripts/with-audio-server xvfb-run -a python3 ui/e2e/desktop/microphone_test.py build/release/bin/veltano
"""
import os
import random
import shutil
import statistics
import struct
import sys
import tempfile
import time
import unittest
import wave

HERE = os.path.dirname(os.path.abspath(__file__))
UI = os.path.dirname(os.path.dirname(HERE))
sys.path.insert(0, os.path.join(os.path.dirname(UI), "app", "e2e"))
import desktop_test  # noqa: E402
from desktop_test import App  # noqa: E402
from microphone import Microphone  # noqa: E402

RATE = 48000
SPACING = 0.4
HITS = 40
LOOPBACK_MS = 40
# The picker stamps an onset at the centre of a frame on its hop grid (256 samples) and places a
# piano-class attack 2 ms after it: each echo, and so the calibration, may lie 2 ms after the
# recorded round trip give or take half a hop and a millisecond (where in the click's rise its flux
# peaks).
PIANO_BIAS = 0.002
RISE = 0.001


# The practice run's hits come 10 ms later against each beat of 0.4 s than the one before, so that
# one run sweeps them across every phase against the beats and the click's echo.
SWEEP_SPACING = 0.41
SWEEP_BEATS = 42
SWEEP_HITS = 48
FIRST_HIT = 0.1


def write_hits(path, spacing=SPACING, hits=HITS):
    """Noise bursts with a fast decay every `spacing` seconds: clear attacks for any instrument."""
    noise = random.Random(12345)
    samples = [0] * int((hits * spacing + FIRST_HIT) * RATE)
    for k in range(hits):
        first = round((k * spacing + FIRST_HIT) * RATE)
        for i in range(int(0.08 * RATE)):
            samples[first + i] = round(20000 * 2.718281828 ** (-i / (0.01 * RATE)) * noise.uniform(-1, 1))
    with wave.open(path, "wb") as out:
        out.setnchannels(1)
        out.setsampwidth(2)
        out.setframerate(RATE)
        out.writeframes(struct.pack(f"<{len(samples)}h", *samples))


def upper_median(values):
    return sorted(values)[len(values) // 2]


class MicrophoneInTheApplication(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.home = tempfile.mkdtemp(prefix="veltano-microphone-")
        cls.harness = desktop_test.bundled_harness("e2e/desktop/microphoneHarness.config.ts", "microphone-harness.js",
                                                   os.path.join(cls.home, "harness"))
        cls.wav = os.path.join(cls.home, "hits.wav")
        write_hits(cls.wav)
        cls.sweep = os.path.join(cls.home, "sweep.wav")
        write_hits(cls.sweep, SWEEP_SPACING, SWEEP_HITS)

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.home, ignore_errors=True)

    def setUp(self):
        self.microphone = Microphone()
        self.app = App(self.home)
        self.driver = self.app.driver
        self.driver.execute(self.harness + "\nreturn true;")

    def tearDown(self):
        self.app.close()
        self.microphone.close()

    def wait_for(self, script, done, seconds):
        deadline = time.monotonic() + seconds
        value = self.driver.execute(script)
        while not done(value) and time.monotonic() < deadline:
            time.sleep(0.05)
            value = self.driver.execute(script)
        return value

    def press(self, selector):
        element = self.driver.command("POST", "/element", {"using": "css selector", "value": selector})
        self.driver.command("POST", f"/element/{next(iter(element.values()))}/click", {})

    def calibrate(self):
        # Five echo delays must agree within 12 ms on the player's clock, onto which each onset is
        # moved by the native clock's extrapolation from its last report. On a loaded machine that
        # wanders more, and a calibration can fail as it would for a user, who tries once more.
        for attempt in range(2):
            self.press("#calibrate")
            probe = self.wait_for("return window.microphone.probe();",
                                  lambda state: state in ("done", "failed", "permission", "device"), 30)
            if probe == "done":
                return
            print(f"\ncalibration attempt {attempt + 1}: {probe}", file=sys.stderr)
        self.fail(f"calibration ended {probe}")

    def sound_starts(self):
        """Context times of the recorded sounds' first samples, each on the microphone's own timeline:
        before it by the quanta that the capture path copied into the open stream ahead of it."""
        starts = self.driver.execute("return window.microphone.soundStarts();")
        copies = self.driver.execute("return window.microphone.copies();")
        rate = self.driver.execute("return window.microphone.rate();")
        return [at - 128 / rate * sum(1 for frame in copies if frame < at * rate) for at in starts]

    def onsets(self):
        return self.driver.execute("return window.microphone.heard.filter((entry) => entry.message[0] === 3);")

    def test_hits_played_into_the_source_arrive_as_onsets_with_the_ticket_and_spacing(self):
        self.microphone.play(self.wav)
        self.driver.execute("window.microphone.setInstrument('Drums');")
        self.press("#listen")
        self.assertEqual(self.wait_for("return window.microphone.listen();", lambda mode: mode == 1, 15), 1)
        heard = self.wait_for("return window.microphone.heard.filter((entry) => entry.message[0] === 3);",
                              lambda onsets: len(onsets) >= 8, 20)
        self.assertGreaterEqual(len(heard), 8, "onsets of the played hits")
        self.assertEqual({(entry["message"][6], entry["ticket"]) for entry in heard}, {(1, 1)})
        times = [entry["message"][1] for entry in heard]
        gaps = [later - earlier for earlier, later in zip(times, times[1:])]
        print(f"\nonset gaps (ms): {[round(gap * 1000, 2) for gap in gaps]}", file=sys.stderr)
        # One onset per hit, on the picker's hop grid (5.3 ms at 48 kHz, 5.8 ms at 44.1 kHz).
        for gap in gaps:
            self.assertLess(abs(gap - SPACING), 0.018)
        self.assertLess(abs(statistics.median(gaps) - SPACING), 0.003)

        self.driver.execute("window.microphone.setInstrument('Piano');")
        self.assertEqual(self.driver.execute("return window.microphone.ticket();"), 2)
        switched = len(self.onsets())
        later = self.wait_for("return window.microphone.heard.filter((entry) => entry.message[0] === 3"
                              " && entry.message[6] === 2);", lambda onsets: len(onsets) >= 3, 20)
        self.assertGreaterEqual(len(later), 3, "onsets of the new configuration")
        tickets = [entry["message"][6] for entry in self.onsets()[switched:]]
        self.assertEqual(tickets[tickets.index(2):], [2] * (len(tickets) - tickets.index(2)))

    def test_a_calibration_hearing_the_native_click_measures_the_recorded_round_trip(self):
        self.microphone.hear_output(LOOPBACK_MS)
        self.calibrate()
        measured = self.driver.execute("return window.microphone.measured();")
        self.assertTrue(measured["native"], "measured while the native player made the clicks")
        delays = self.driver.execute("return window.microphone.delays();")
        beats = self.driver.execute("return window.microphone.updates.filter((u) => u.type === 'beat').map((u) => u.at);")
        starts = self.sound_starts()
        onsets = self.onsets()
        hop = 256 / self.driver.execute("return window.microphone.rate();")

        # Each accepted echo delay, against the same echo's first recorded sample on the same clock.
        truths, errors = [], []
        for delay in delays:
            onset = next(entry for entry in onsets
                         if any(abs(entry["message"][1] + entry["shift"] - at - delay) < 1e-9 for at in beats))
            error = onset["message"][1] - min(starts, key=lambda t: abs(t - onset["message"][1]))
            errors.append(error)
            truths.append(delay - error)
        truth = upper_median(truths)
        print(f"\nnative calibration: measured {measured['seconds'] * 1000:.2f} ms, recorded round trip"
              f" {truth * 1000:.2f} ms (echoes {[round(t * 1000, 2) for t in truths]}), error"
              f" {(measured['seconds'] - truth) * 1000:+.2f} ms; picker per echo"
              f" {[round(e * 1000, 2) for e in errors]} ms", file=sys.stderr)
        self.assertGreater(truth, LOOPBACK_MS / 1000, "the round trip includes the loopback")
        for error in [*errors, measured["seconds"] - truth]:
            self.assertLess(abs(error - PIANO_BIAS), hop / 2 + RISE)

    def test_a_practice_run_heard_through_the_microphone_and_tapped_is_graded_and_stored(self):
        # Calibration with the click's echo, then a run at 150 BPM (beats every 0.4 s) with the hits
        # swept across the beats, three taps and the end.
        self.microphone.hear_output(LOOPBACK_MS)
        self.calibrate()
        self.driver.execute("window.microphone.setInstrument('Drums');")
        self.press("#listen")
        self.assertEqual(self.wait_for("return window.microphone.listen();", lambda mode: mode == 1, 15), 1)
        first = len(self.driver.execute("return window.microphone.updates;"))
        heard = len(self.onsets())
        # The run starts once the hits are heard, so that they go on from before its first beat to after its last.
        self.microphone.play(self.sweep)
        self.wait_for("return window.microphone.heard.filter((entry) => entry.message[0] === 3).length;",
                      lambda onsets: onsets > heard, 10)
        self.assertTrue(self.run_script("return await window.microphone.practise(150);"))
        self.wait_for(f"return window.microphone.updates.slice({first}).filter((u) => u.type === 'beat').length;",
                      lambda beats: beats >= SWEEP_BEATS, 40)
        for _ in range(3):
            self.driver.execute("window.microphone.tap();")
            time.sleep(SPACING)
        self.driver.execute("window.microphone.stop();")
        result = self.wait_for("return window.microphone.result();", lambda record: record is not None, 10)
        self.assertIsNotNone(result, "the run's result")
        stored = self.run_script("return await window.microphone.stored();")
        self.assertEqual(stored[0]["id"], result["id"], "the record is in the archive")

        updates = self.driver.execute(f"return window.microphone.updates.slice({first});")
        beats = [u["at"] for u in updates if u["type"] == "beat"]
        notes = [u for u in updates if u["type"] == "note"]
        taps = [note for note in notes if note["source"] == "tap"]
        mic = [entry for entry in self.onsets()[heard:] if "note" in entry]
        self.assertEqual(len(taps), 3)
        # Lost events or underruns of the native output leave the run graded but not scored.
        dropped = self.driver.execute("return window.microphone.dropped();")
        if dropped:
            self.assertEqual((result["score"], result.get("ungraded")), (None, "incomplete"))
        else:
            self.assertIsNotNone(result["score"], result)
        # Every note graded once, as a hit or an extra; one may have come after the end.
        self.assertIn(len(notes) - (result["played"] + result["extra"]), (0, 1))

        # Each microphone note against its hit's first recorded sample, moved onto the player's clock
        # by the same shift and the round trip that the room took off.
        starts = self.sound_starts()
        errors = []
        for entry in mic:
            onset, shift, note = entry["message"][1], entry["shift"], entry["note"]
            self.assertGreater(note["offset"], LOOPBACK_MS / 1000, "the measured round trip was taken off")
            start = min(starts, key=lambda at: abs(at - onset))
            errors.append(note["time"] - (start + shift - note["offset"]))
        error = upper_median([abs(e) for e in errors])
        during = [note for note in notes if note["source"] == "mic" and beats[0] <= note["time"] <= beats[-1]]
        swept = (beats[-1] - beats[0]) / SWEEP_SPACING
        print(f"\ndesktop run: {len(during)} microphone notes for the {swept:.1f} hits of {len(beats)} beats,"
              f" {len(mic)} in all, {len(taps)} taps; score {result['score']}{' (the player lost events)' * dropped},"
              f" played {result['played']}, missed {result['miss']}, extra {result['extra']},"
              f" mean {result['mean']:+.1f} ms, jitter {result['jitter']:.1f} ms\n"
              f"desktop run, Drums: median |graded − recorded| {error * 1000:.2f} ms over {len(errors)} notes;"
              f" per note {[round(e * 1000, 1) for e in errors]} ms", file=sys.stderr)
        self.assertLess(error, 0.005)
        # Quanta the capture path copied must not move the later notes: the errors keep their level
        # from the first third of the run to the last (each copy would add 2.9 ms).
        third = len(errors) // 3
        moved = statistics.median(errors[-third:]) - statistics.median(errors[:third])
        print(f"desktop run, Drums: the errors moved {moved * 1000:+.2f} ms from the first third to the last,"
              f" {len(self.driver.execute('return window.microphone.copies();'))} copied quanta", file=sys.stderr)
        self.assertLess(abs(moved), 0.0025)
        # No echo graded: at most one note per hit. The hits that the rules cannot tell from the echo
        # are lost: those within the picker's refractory time after the echo's attack (45 ms for
        # drums) and those starting with it (taken for the echo), at 10 ms a hit no more than 7.
        self.assertLessEqual(len(during), swept + 1)
        self.assertGreaterEqual(len(during), swept - 7)

    def run_script(self, script):
        result = self.driver.execute_async(script)
        if "error" in result:
            self.fail(f"page error: {result['error']}")
        return result["ok"]


if __name__ == "__main__":
    desktop_test.BINARY = os.path.abspath(sys.argv.pop(1))
    unittest.main(verbosity=2)
