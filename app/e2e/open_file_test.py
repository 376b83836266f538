"""Files given on the command line, as a file manager passes them, in the real desktop application:
a compressed MusicXML score imports, a pattern file loads and a backup asks before it is restored.

Run by scripts/test as:
  scripts/with-audio-server xvfb-run -a -s "-screen 0 1920x1080x24" \
    python3 app/e2e/open_file_test.py build/release/bin/veltano
"""
import json
import os
import shutil
import sys
import tempfile
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import desktop_test  # noqa: E402
from desktop_test import ROOT, wait_for  # noqa: E402
from webdriver import Driver, WebDriverError  # noqa: E402

PATTERN = {"bpm": 143, "den": 4, "groups": [3], "unit": 1, "div": 1, "swing": 50, "count": 0, "poly": "0:1",
           "tracks": [{"steps": [2, 1, 1], "sound": 0, "gain": 0.9}], "gap": 0, "random": 0, "ramp": 0, "every": 4,
           "limit": 160, "map": [], "volume": 0.78, "mute": False, "mode": "normal", "end": 0, "score": None, "accents": None}
PRESET = {"name": "Opened", "p": PATTERN, "id": "5e0b7a52-3c1d-4f6e-9a8b-2d4c6e8f0a13"}


class OpenedFiles(unittest.TestCase):
    def setUp(self):
        self.home = tempfile.mkdtemp(prefix="veltano-open-")
        self.log = open(os.path.join(self.home, "app.log"), "a")
        self.driver = None

    def tearDown(self):
        if self.driver:
            self.driver.quit()
        self.log.close()
        shutil.rmtree(self.home, ignore_errors=True)

    def open(self, name, content):
        """Starts the application on a file of this name, as `veltano FILE` from the file's folder."""
        path = os.path.join(self.home, "files", name)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb") as file:
            file.write(content)
        env = dict(os.environ, XDG_DATA_HOME=self.home, XDG_CACHE_HOME=os.path.join(self.home, "cache"),
                   PULSE_RUNTIME_PATH=os.path.join(self.home, "pulse-runtime"))
        # No navigation of our own: the page the application opened with is the one that takes the file.
        self.driver = Driver(desktop_test.BINARY, ["--automation", path], env, self.log)
        return self.driver

    def stored_pattern(self, field, expected):
        script = f"return (JSON.parse(localStorage.getItem('veltano.pattern') ?? 'null') ?? {{}})[{json.dumps(field)}] ?? null;"
        return wait_for(self.driver, script, expected, 20)

    def question(self):
        """The text of the dialog the page shows, once it shows one."""
        deadline = time.monotonic() + 20
        while True:
            try:
                return self.driver.command("GET", "/alert/text")
            except WebDriverError:
                self.assertLess(time.monotonic(), deadline, "no question was asked")
                time.sleep(0.05)

    def test_a_compressed_score_imports(self):
        with open(os.path.join(ROOT, "ui", "src", "score", "samples", "apres-la-pluie.mxl"), "rb") as score:
            self.open("Après la pluie.mxl", score.read())
        title = "return (JSON.parse(localStorage.getItem('veltano.pattern') ?? 'null') ?? {}).score?.title ?? null;"
        self.assertEqual(wait_for(self.driver, title, "Après la pluie", 20), "Après la pluie")
        # The score drives the tempo bar by bar.
        self.assertGreater(len(self.driver.execute("return JSON.parse(localStorage.getItem('veltano.pattern')).map;")), 0)

    def test_a_pattern_file_loads(self):
        self.open("groove.veltano", json.dumps(PATTERN).encode())
        self.assertEqual(self.stored_pattern("bpm", 143), 143)
        self.assertEqual(self.stored_pattern("groups", [3]), [3])

    def test_a_backup_asks_before_it_is_restored(self):
        backup = {"version": 1, "log": [], "presets": [PRESET]}
        self.open("Veltano-backup.json", json.dumps(backup, separators=(",", ":")).encode())
        self.assertIn("Veltano-backup.json", self.question())
        # The user takes longer than the 2 s after which a silent page would count as stuck and be
        # loaded again: the question must still be there to answer.
        time.sleep(2.5)
        presets = "return JSON.parse(localStorage.getItem('veltano.presets') ?? '[]').map((p) => p.id);"
        self.driver.command("POST", "/alert/accept", {})
        self.assertEqual(wait_for(self.driver, presets, [PRESET["id"]], 20), [PRESET["id"]])


if __name__ == "__main__":
    desktop_test.BINARY = os.path.abspath(sys.argv.pop(1))
    unittest.main(verbosity=2)
