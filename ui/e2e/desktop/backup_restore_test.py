"""Backups in the real desktop application: a backup saved through the settings and the host's save
path is taken back by the settings' restore in a fresh run of the application with nothing stored,
and the web view inflates a gzip backup.

Run by scripts/test as:
  scripts/with-audio-server xvfb-run -a -s "-screen 0 1920x1080x24" \
    python3 ui/e2e/desktop/backup_restore_test.py build/release/bin/veltano
"""
import base64
import gzip
import json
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
from desktop_test import App, ENTRY, wait_for  # noqa: E402

sys.path.insert(0, HERE)
import restore_kill  # noqa: E402

PATTERN = {"bpm": 96, "den": 4, "groups": [4], "unit": 1, "div": 1, "swing": 50, "count": 0, "poly": "0:1",
           "tracks": [{"steps": [2, 1, 1, 1], "sound": 0, "gain": 0.9}], "gap": 0, "random": 0, "ramp": 0, "every": 4,
           "limit": 160, "map": [], "volume": 0.78, "mute": False, "mode": "normal", "end": 0, "score": None, "accents": None}
PRESET = {"name": "Desk", "p": PATTERN, "id": "7d3c1f0e-9a41-4e5b-8c2d-1b6f0a9e4d21"}
RECORD = {"id": "c0ffee00-1234-4abc-9def-000000000001", "at": 1767600000000, "day": "2026-01-05", "instrument": "Piano",
          "song": "", "start": 96, "bpm": 96, "avg": 96, "seconds": 30, "bars": 12, "score": 80, "played": 48, "miss": 0,
          "extra": 0, "early": 0, "late": 0, "mean": 0, "mae": 10, "jitter": 12, "combo": 48, "best": 48, "weak": 0,
          "weakBar": 0, "offsets": [1, -2], "goal": False}

SETTINGS = "document.querySelector(\"header button[aria-label='Settings']\").click();"
SHOWN = "return [JSON.parse(localStorage.getItem('veltano.presets') ?? '[]').map((p) => p.id), JSON.parse(localStorage.getItem('veltano.sessions') ?? '[]').map((r) => r.id)];"
ALERT = "return document.querySelector('[role=alert]')?.textContent ?? '';"
# The chosen file reaches the restore field as a file the user picked would.
CHOOSE = """
const bytes = Uint8Array.from(atob(arguments[0]), (c) => c.charCodeAt(0));
const input = document.querySelector('.settings-backup input[type=file]');
const chosen = new DataTransfer();
chosen.items.add(new File([bytes], 'Veltano-backup.json', { type: 'application/json' }));
input.files = chosen.files;
input.dispatchEvent(new Event('change', { bubbles: true }));
"""


class BackupAcrossRuns(unittest.TestCase):
    def setUp(self):
        self.homes = [tempfile.mkdtemp(prefix="veltano-backup-"), tempfile.mkdtemp(prefix="veltano-restore-")]
        self.path = os.path.join(self.homes[0], "exports", "Veltano-backup.json")
        os.makedirs(os.path.dirname(self.path))

    def tearDown(self):
        for home in self.homes:
            shutil.rmtree(home, ignore_errors=True)

    def open_settings(self, driver):
        wait_for(driver, "return document.querySelector(\"header button[aria-label='Settings']\") !== null;", True)
        driver.execute(SETTINGS)
        self.assertTrue(wait_for(driver, "return document.querySelector('.settings-backup button') !== null;", True, 20))

    def test_a_saved_backup_is_restored_by_a_fresh_run(self):
        first = App(self.homes[0], [f"--automation-save-path={self.path}"])
        try:
            driver = first.driver
            wait_for(driver, "return document.querySelector('.start-stop') !== null;", True)
            # A preset, and a record left pending as by an interrupted run: the next start commits it.
            driver.execute("localStorage.setItem('veltano.presets', arguments[0]);"
                           "localStorage.setItem('veltano.pending.' + crypto.randomUUID(), arguments[1]);",
                           json.dumps([PRESET]), json.dumps([RECORD]))
            driver.navigate(ENTRY)
            self.assertEqual(wait_for(driver, SHOWN, [[PRESET["id"]], [RECORD["id"]]]), [[PRESET["id"]], [RECORD["id"]]])
            self.open_settings(driver)
            driver.execute("document.querySelector('.settings-backup button').click();")
            deadline = time.monotonic() + 30
            while not os.path.exists(self.path):
                self.assertLess(time.monotonic(), deadline, "no backup was saved")
                time.sleep(0.05)
            self.assertNotIn("Could not complete", driver.execute(ALERT))
        finally:
            first.close()
        with open(self.path, "rb") as saved:
            data = saved.read()
        backup = json.loads(data)
        self.assertEqual(list(backup), ["version", "log", "presets"])
        self.assertEqual([backup["log"], backup["presets"]], [[RECORD], [PRESET]])

        second = App(self.homes[1])
        try:
            driver = second.driver
            self.open_settings(driver)
            self.assertEqual(driver.execute(SHOWN), [[], []])
            driver.execute(CHOOSE, base64.b64encode(data).decode())
            self.assertEqual(wait_for(driver, ALERT, "✓", 20), "✓")
            self.assertEqual(wait_for(driver, SHOWN, [[PRESET["id"]], [RECORD["id"]]]), [[PRESET["id"]], [RECORD["id"]]])
        finally:
            second.close()

    def test_a_gzip_backup_is_inflated_by_the_web_view(self):
        # A cut stream is refused with nothing changed; the whole one is restored.
        text = json.dumps({"version": 1, "log": [RECORD], "presets": [PRESET]}).encode()
        app = App(self.homes[1])
        try:
            driver = app.driver
            self.open_settings(driver)
            driver.execute(CHOOSE, base64.b64encode(gzip.compress(text)[:-1]).decode())
            failed = "Could not complete that action. Check the file or permission."
            self.assertEqual(wait_for(driver, ALERT, failed, 20), failed)
            self.assertEqual(driver.execute(SHOWN), [[], []])
            driver.execute(CHOOSE, base64.b64encode(gzip.compress(text)).decode())
            self.assertEqual(wait_for(driver, ALERT, "✓", 20), "✓")
            self.assertEqual(wait_for(driver, SHOWN, [[PRESET["id"]], [RECORD["id"]]]), [[PRESET["id"]], [RECORD["id"]]])
        finally:
            app.close()


class RestoreKilled(unittest.TestCase):
    """The short version of restore_kill.py's run: the whole application killed at twelve points of a
    restore of 20 000 records and 100 presets, from the choice of the file to past its notice."""

    def test_killing_every_process_during_a_restore_leaves_all_of_it_or_nothing(self):
        outcomes = restore_kill.run(12, 20000, 100, report=lambda line: print(line, file=sys.stderr))
        half = [(round(delay, 3), records, presets) for delay, records, presets, sound in outcomes if not sound]
        self.assertEqual(half, [], "kills that left the restore half done: (delay, records, presets)")


if __name__ == "__main__":
    desktop_test.BINARY = os.path.abspath(sys.argv.pop(1))
    unittest.main(verbosity=2)
