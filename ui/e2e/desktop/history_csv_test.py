"""The History tab's "CSV" in the real desktop application: sessions left pending in the page's
storage are committed by the archive at start-up, the tab lists them, and the button's file, saved
through the host's save path, reads back with Python's csv module under the exact header.

Run by scripts/test as:
  xvfb-run -a -s "-screen 0 1920x1080x24" python3 ui/e2e/desktop/history_csv_test.py build/release/bin/veltano
"""
import csv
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
from desktop_test import App, wait_for  # noqa: E402

HEADER = ["day", "instrument", "seconds", "start", "bpm", "bars", "score", "mae", "jitter", "miss", "extra", "played"]


def session(number, day, **fields):
    record = {"id": f"csv-{number}", "at": 1_700_000_000_000 + number * 60_000, "day": day, "instrument": "Piano",
              "song": "", "start": 100, "bpm": 120, "avg": 120, "seconds": 30 + number, "bars": 12, "score": 80,
              "played": 40, "miss": 1, "extra": 2, "early": 3, "late": 4, "mean": 1, "mae": 12.5, "jitter": 8.25,
              "combo": 10, "best": 20, "weak": 0, "weakBar": 0, "offsets": [], "goal": False}
    return {**record, **fields}


class HistoryCsv(unittest.TestCase):
    def setUp(self):
        self.home = tempfile.mkdtemp(prefix="veltano-history-")
        self.path = os.path.join(self.home, "exports", "Veltano-report.csv")
        os.makedirs(os.path.dirname(self.path))
        self.app = App(self.home, [f"--automation-save-path={self.path}"])

    def tearDown(self):
        self.app.close()
        shutil.rmtree(self.home, ignore_errors=True)

    def test_csv_of_the_visible_sessions_reads_back_with_the_exact_header(self):
        driver = self.app.driver
        self.assertTrue(wait_for(driver, "return document.querySelector('.start-stop') !== null;", True))
        # The page's own day, not this machine's: a zone or a midnight between them changes nothing, as
        # the sessions stay within the last 7 days.
        today = driver.execute("const d = new Date(); return [d.getFullYear(), d.getMonth() + 1, d.getDate()]"
                               ".map((n, i) => String(n).padStart(i ? 2 : 4, '0')).join('-');")
        records = [session(3, today, score=None, instrument="Voice"), session(2, today, bpm=132.5), session(1, "2020-02-03")]
        before = driver.execute("return performance.timeOrigin;")
        driver.execute("localStorage.setItem('veltano.pending.' + crypto.randomUUID(), arguments[0]); location.reload();",
                       json.dumps(records))
        # The reloaded page, not the one still showing while the reload begins.
        self.assertTrue(wait_for(driver, f"return performance.timeOrigin !== {before!r}"
                                         " && document.querySelector('.start-stop') !== null;", True))
        driver.execute("[...document.querySelectorAll('.tabs .tab')].find((tab) => tab.textContent.includes('History')).click();")
        # The last 7 days, newest first: the session of 2020 is not visible.
        self.assertEqual(wait_for(driver, "return document.querySelector('.history-range')?.textContent ?? null;", "1–2 / 2"), "1–2 / 2")
        driver.execute("[...document.querySelectorAll('.history-list button')].find((button) => button.textContent === 'CSV').click();")
        deadline = time.monotonic() + 20
        while not os.path.exists(self.path):
            self.assertLess(time.monotonic(), deadline, "no report.csv was saved")
            time.sleep(0.05)
        with open(self.path, newline="") as saved:
            text = saved.read()
        self.assertFalse(text.endswith("\n"))
        self.assertEqual(text.count("\r\n"), 2)
        rows = list(csv.reader(text.splitlines()))
        self.assertEqual(rows, [
            HEADER,
            [today, "Voice", "33", "100", "120", "12", "", "12.5", "8.25", "1", "2", "40"],
            [today, "Piano", "32", "100", "132.5", "12", "80", "12.5", "8.25", "1", "2", "40"],
        ])
        self.assertEqual(os.listdir(os.path.dirname(self.path)), ["Veltano-report.csv"])


if __name__ == "__main__":
    desktop_test.BINARY = os.path.abspath(sys.argv.pop(1))
    unittest.main(verbosity=2)
