"""Scores in the real desktop application: a sample piece from the embedded files is engraved on the
stage in the web view with Start in the window, and the measure the native player is playing is marked.

Run by scripts/test as:
  scripts/with-audio-server xvfb-run -a python3 ui/e2e/desktop/score_stage_test.py build/release/bin/veltano
"""
import os
import shutil
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
UI = os.path.dirname(os.path.dirname(HERE))
sys.path.insert(0, os.path.join(os.path.dirname(UI), "app", "e2e"))
import desktop_test  # noqa: E402
from desktop_test import App, wait_for  # noqa: E402


def click(driver, selector):
    element = driver.command("POST", "/element", {"using": "css selector", "value": selector})
    driver.command("POST", f"/element/{next(iter(element.values()))}/click", {})


class ScoreOnTheStage(unittest.TestCase):
    def setUp(self):
        self.home = tempfile.mkdtemp(prefix="veltano-score-")
        self.app = App(self.home)

    def tearDown(self):
        self.app.close()
        shutil.rmtree(self.home, ignore_errors=True)

    def test_a_sample_is_engraved_and_its_playing_measure_marked(self):
        driver = self.app.driver
        wait_for(driver, "return document.querySelector('.start-stop') !== null;", True)
        driver.execute("[...document.querySelectorAll('button')].find((b) => b.textContent === 'Rhythm editor' || b.getAttribute('aria-label') === 'Rhythm editor').click();")
        wait_for(driver, "return document.querySelector('.sample-pieces') !== null;", True)
        driver.execute("[...document.querySelectorAll('.sample-pieces button')].find((b) => b.textContent.startsWith('Valse miniature')).click();")
        engraved = "return [document.querySelector('.stage-title')?.textContent, document.querySelectorAll('.score-view svg').length > 0, document.querySelector('.score-error')?.textContent ?? null];"
        self.assertEqual(wait_for(driver, engraved, ["Valse miniature", True, None], seconds=20), ["Valse miniature", True, None])
        # The whole of Start is in the window as it opens, with the page not scrolled.
        start = driver.execute("const box = document.querySelector('.stage .start-stop').getBoundingClientRect();"
                               "return [scrollY, box.top >= 0 && box.bottom <= innerHeight, innerWidth, innerHeight];")
        self.assertEqual(start, [0, True, 1160, 820])
        marked = "const mark = document.querySelector('.score-mark'); return mark && !mark.hidden ? mark.dataset.measure : null;"
        try:
            click(driver, ".stage .start-stop")
            self.assertEqual(wait_for(driver, marked, "1"), "1")
            self.assertEqual(wait_for(driver, marked, "2"), "2", "the mark follows the player")
            self.assertEqual(driver.execute("return typeof window.veltanoPlayback;"), "function", "the native player plays")
        finally:
            click(driver, ".stage .start-stop")
        self.assertIsNone(wait_for(driver, marked, None))


if __name__ == "__main__":
    desktop_test.BINARY = os.path.abspath(sys.argv.pop(1))
    unittest.main(verbosity=2)
