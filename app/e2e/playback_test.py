"""The interface's audio controller in the real desktop application: a start in the page plays
through the native player into the default (null) sink, and its beats carry the native clock; a
pattern on the user's own click plays it through the web host.

Run by scripts/test as:
  scripts/with-audio-server xvfb-run -a python3 app/e2e/playback_test.py build/release/bin/veltano
"""
import base64
import math
import os
import shutil
import struct
import sys
import tempfile
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import desktop_test  # noqa: E402
from desktop_test import App, null_sink_peak  # noqa: E402


class PagePlayback(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.home = tempfile.mkdtemp(prefix="veltano-playback-")
        harness = desktop_test.bundled_harness("e2e/desktop/harness.config.ts", "studio-harness.js", os.path.join(cls.home, "harness"))
        cls.app = App(cls.home)
        cls.driver = cls.app.driver
        cls.driver.execute(harness + "\nreturn true;")

    @classmethod
    def tearDownClass(cls):
        cls.app.close()
        shutil.rmtree(cls.home, ignore_errors=True)

    def wait_until(self, condition, what, timeout=10):
        """Polls `condition` until it gives a true value, which it returns; fails after `timeout` s."""
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            value = condition()
            if value:
                return value
            time.sleep(0.05)
        self.fail(f"{what} did not happen within {timeout} s")

    def press_start(self, fields="{}", offset=0, songs=0):
        """Clicks the page's start button and waits for the start's outcome."""
        self.driver.execute(f"window.studio.next = [{fields}, {offset}, {songs}]; window.studio.pressed = null;"
                            " window.studio.updates.length = 0;")
        element = self.driver.command("POST", "/element", {"using": "css selector", "value": "#start"})
        self.driver.command("POST", f"/element/{next(iter(element.values()))}/click", {})
        outcome = self.wait_until(
            lambda: (lambda pressed: pressed is not None and [pressed])(self.driver.execute("return window.studio.pressed;")),
            "the start's outcome")
        return outcome[0]

    def beats(self):
        return self.driver.execute("return window.studio.updates.filter((update) => update.type === 'beat');")

    def test_a_start_in_the_page_plays_natively_with_beats_on_the_native_clock(self):
        self.assertEqual(self.press_start(), True)
        self.assertEqual(self.driver.execute("return window.studio.label();"), "PortAudio · ALSA · 48 kHz",
                         "the native player plays it, not the web host")
        self.wait_until(lambda: self.beats(), "the first beat")
        peak, frames = null_sink_peak(1.0)
        self.assertEqual(frames, 48000)
        self.assertGreater(peak, 0.05, "the click reaches the default output")

        beats = self.wait_until(lambda: (lambda b: len(b) >= 3 and b)(self.beats()), "three beats")
        # Stream time: the first step at 0 and one every half second at 120 bpm, exactly.
        self.assertEqual([(b["index"], b["at"], b["bar"], b["beat"], b["span"], b["bpm"]) for b in beats[:3]],
                         [(0, 0.0, 0, 0, 0.5, 120), (1, 0.5, 0, 1, 0.5, 120), (2, 1.0, 0, 2, 0.5, 120)])
        now = self.driver.execute("return window.studio.now();")
        last = self.beats()[-1]["at"]
        self.assertTrue(last <= now < last + 0.75, f"now {now} follows the native clock (last beat {last})")

        self.driver.execute("window.studio.change({bpm: 240});")
        after = self.wait_until(lambda: (lambda b: len(b) >= 3 and b)([b for b in self.beats() if b["bpm"] == 240]),
                                "three beats after the live change")
        self.assertEqual({b["span"] for b in after}, {0.25})

        self.driver.execute("window.studio.stop();")
        # What the sink still holds drains within its latency; after that it stays silent.
        self.wait_until(lambda: null_sink_peak(0.1)[0] < 1e-4, "silence after the stop")
        silent, _ = null_sink_peak(0.5)
        self.assertLess(silent, 1e-4, "stop ends native playback")
        self.assertEqual(self.driver.execute("return window.studio.updates.filter((u) => u.type === 'fault');"), [])

    def test_a_setlist_beyond_the_native_player_plays_on_the_web_host_inside_the_application(self):
        self.assertEqual(self.press_start(songs=129), True)
        self.assertEqual(self.driver.execute("return [window.studio.contextState(), window.studio.label()];"),
                         ["running", ""])
        peak, _ = null_sink_peak(1.0)
        self.assertGreater(peak, 0.05, "the web host's click reaches the default output too")
        self.wait_until(lambda: [u for u in self.driver.execute("return window.studio.updates;") if u["type"] == "song"],
                        "the second song")
        updates = self.driver.execute("return window.studio.updates;")
        self.driver.execute("window.studio.stop();")
        steps = [u for u in updates if u["type"] == "beat"]
        self.assertEqual([(b["bar"], b["beat"]) for b in steps[:5]], [(0, 0), (0, 1), (0, 2), (0, 3), (0, 0)])
        songs = [u for u in updates if u["type"] == "song"]
        self.assertEqual(songs[0]["song"], 1, "the worklet moved on to the second song")
        self.assertEqual(songs[0]["result"]["bars"], 1, "with the practice result of the one-bar song it left")
        self.assertAlmostEqual(steps[4]["at"] - steps[0]["at"], 2.0, places=9)

    def test_a_pattern_on_its_own_click_sounds_it_and_is_silent_without_it(self):
        # An own click text: 2400 16-bit samples of a decaying 1 kHz tone at 48 kHz.
        samples = [round(29490 * math.exp(-i / 300) * math.sin(2 * math.pi * 1000 * i / 48000)) for i in range(2400)]
        text = base64.b64encode(struct.pack(f"<{len(samples)}h", *samples)).decode()
        self.driver.execute(f"window.ownKey = null; window.studio.storeClick('{text}').then((key) => window.ownKey = key);"
                            " return true;")
        key = self.wait_until(lambda: self.driver.execute("return window.ownKey;"), "the click stored")
        own = "{{sampleKey: '{}', tracks: [{{steps: [2, 1, 1, 1], sound: 50, gain: 1}}]}}"
        try:
            self.assertEqual(self.press_start(own.format(key)), True)
            self.assertEqual(self.driver.execute("return window.studio.label();"), "", "the web host plays it")
            self.wait_until(lambda: self.beats(), "the first beat")
            peak, _ = null_sink_peak(1.0)
            self.assertGreater(peak, 0.05, "the own click reaches the default output")
        finally:
            self.driver.execute("window.studio.stop();")
        self.wait_until(lambda: null_sink_peak(0.6)[0] < 1e-4, "silence after the stop")
        # A key whose click is not stored: the run goes on, its own-click track silent.
        try:
            self.assertEqual(self.press_start(own.format("0" * 64)), True)
            self.wait_until(lambda: self.beats(), "the first beat without the click")
            silent, _ = null_sink_peak(1.0)
            self.assertLess(silent, 1e-4, "nothing but the missing click was to sound")
        finally:
            self.driver.execute("window.studio.stop();")


if __name__ == "__main__":
    desktop_test.BINARY = os.path.abspath(sys.argv.pop(1))
    unittest.main(verbosity=2)
