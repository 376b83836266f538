"""Setlists and stored data in the real desktop application: a program played entry after entry by
the native player, and settings, presets and pattern kept across a restart.

Run by scripts/test as:
  scripts/with-audio-server xvfb-run -a python3 ui/e2e/desktop/setlist_program_test.py build/release/bin/veltano
"""
import os
import shutil
import sys
import tempfile
import time
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
UI = os.path.dirname(os.path.dirname(HERE))
sys.path.insert(0, os.path.join(os.path.dirname(UI), "app", "e2e"))
import desktop_test  # noqa: E402
from desktop_test import App, null_sink_peak  # noqa: E402


class SetlistInTheApplication(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.home = tempfile.mkdtemp(prefix="veltano-setlist-")
        cls.harness = desktop_test.bundled_harness("e2e/desktop/programHarness.config.ts", "program-harness.js", os.path.join(cls.home, "harness"))

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.home, ignore_errors=True)

    def open_app(self, data_home):
        os.makedirs(data_home, exist_ok=True)
        app = App(data_home)
        app.driver.execute(self.harness + "\nreturn true;")
        self.base = app.driver.execute("return window.stored.defaultPattern();")
        return app

    def pattern(self, **fields):
        return {**self.base, **fields}

    def test_a_program_plays_entry_after_entry_through_the_native_player(self):
        app = self.open_app(os.path.join(self.home, "program"))
        driver = app.driver
        try:
            presets = [
                {"name": "Opener", "id": "first", "p": self.pattern(bpm=240, count=1, end=2)},
                {"name": "Closer", "id": "second",
                 "p": self.pattern(bpm=300, groups=[3], tracks=[{"steps": [2, 1, 1], "sound": 5, "gain": 0.9}], end=1)},
            ]
            driver.execute("localStorage.clear(); window.stored.storePresets(arguments[0]);", presets)
            element = driver.command("POST", "/element", {"using": "css selector", "value": "#play-setlist"})
            driver.command("POST", f"/element/{next(iter(element.values()))}/click", {})
            deadline = time.monotonic() + 5
            label = ""
            while time.monotonic() < deadline and not label:
                label = driver.execute("return window.program.label();")
                time.sleep(0.02)
            self.assertEqual(label, "PortAudio · ALSA · 48 kHz", "the native player plays the program")
            peak, _ = null_sink_peak(0.8)
            self.assertGreater(peak, 0.05, "the program's clicks reach the default output")

            deadline = time.monotonic() + 15
            while time.monotonic() < deadline and ["finished"] not in driver.execute("return window.program.log;"):
                time.sleep(0.1)
            log = driver.execute("return window.program.log;")
            self.assertEqual(log, [["loaded", "first", 240], ["record", "first"], ["loaded", "second", 300], ["finished"]])
            updates = driver.execute("return window.program.updates;")
            steps = [[u["bar"], u["beat"], u["bpm"]] if u["type"] == "beat" else ["song", u["song"]]
                     for u in updates if u["type"] in ("beat", "song")]
            self.assertEqual(steps, [
                [-1, 0, 240], [-1, 1, 240], [-1, 2, 240], [-1, 3, 240],
                [0, 0, 240], [0, 1, 240], [0, 2, 240], [0, 3, 240],
                [1, 0, 240], [1, 1, 240], [1, 2, 240], [1, 3, 240],
                ["song", 1],
                [0, 0, 300], [0, 1, 300], [0, 2, 300],
            ])
            beats = [u for u in updates if u["type"] == "beat"]
            # Native stream time: twelve steps of a quarter second, then the second song's steps of 0.2 s.
            self.assertEqual([b["at"] for b in beats[:13]], [k * 0.25 for k in range(13)])
            self.assertAlmostEqual(beats[14]["at"] - beats[13]["at"], 0.2, places=9)
            self.assertEqual(driver.execute("return [window.program.playing(), window.program.run(),"
                                            " window.stored.loadPattern().bpm];"), [False, 0, 300])
        finally:
            app.close()

    def test_settings_presets_and_pattern_survive_a_restart(self):
        home = os.path.join(self.home, "restart")
        settings = {"theme": "Night", "textSize": 130, "lang": "de", "vibrate": True}
        first = self.open_app(home)
        presets = [{"name": "Kept", "id": "kept", "p": self.pattern(bpm=77.5, count=2)}]
        pattern = self.pattern(bpm=133.3, groups=[3, 2], tracks=[{"steps": [2, 1, 1, 2, 1], "sound": 12, "gain": 0.5}])
        try:
            first.driver.execute("localStorage.clear();"
                                 "window.stored.storeSettings({...window.stored.loadSettings(), ...arguments[0]});"
                                 "window.stored.storePresets(arguments[1]); window.stored.storePattern(arguments[2]);",
                                 settings, presets, pattern)
        finally:
            first.close()
        second = self.open_app(home)
        try:
            # The application itself read them at start: its document wears the stored theme and language.
            self.assertEqual(second.driver.execute(
                "return [document.documentElement.dataset.theme, document.documentElement.lang,"
                " document.documentElement.style.fontSize];"), ["Night", "de", "130%"])
            kept = second.driver.execute("return [window.stored.loadSettings(), window.stored.loadPresets(),"
                                         " window.stored.loadPattern()];")
        finally:
            second.close()
        self.assertEqual({key: kept[0][key] for key in settings}, settings)
        self.assertEqual(kept[0]["goal"], 140, "the other fields keep their defaults")
        self.assertEqual(kept[1], presets)
        self.assertEqual(kept[2], pattern)


if __name__ == "__main__":
    desktop_test.BINARY = os.path.abspath(sys.argv.pop(1))
    unittest.main(verbosity=2)
