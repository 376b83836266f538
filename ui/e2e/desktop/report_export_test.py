"""Files exported from the page of the real desktop application: the interface's export routine
sends a 2.5 MiB file in 1 MiB chunks that the host saves whole, an export failing midway leaves no
transfer behind, and the report dialog's "PNG" and "PDF" write a picture and a valid PDF through the
save path.

Run by scripts/test as:
  scripts/with-audio-server xvfb-run -a -s "-screen 0 1920x1080x24" python3 ui/e2e/desktop/report_export_test.py build/release/bin/veltano
"""
import hashlib
import os
import shutil
import subprocess
import sys
import tempfile
import time
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
UI = os.path.dirname(os.path.dirname(HERE))
sys.path.insert(0, os.path.join(os.path.dirname(UI), "app", "e2e"))
import desktop_test  # noqa: E402
from desktop_test import App, wait_for  # noqa: E402

MIB = 1048576
REPORT = "dialog[open].practice-result"


class SavingApp(unittest.TestCase):
    """One application for the class in a fresh home, its saves going to exports/SAVED, with the export
    harness bundled."""

    HOME = ""
    SAVED = ""

    @classmethod
    def setUpClass(cls):
        cls.home = tempfile.mkdtemp(prefix=cls.HOME)
        cls.harness = desktop_test.bundled_harness("e2e/desktop/exportHarness.config.ts", "export-harness.js", os.path.join(cls.home, "harness"))
        cls.saved = os.path.join(cls.home, "exports", cls.SAVED)
        os.makedirs(os.path.dirname(cls.saved))
        cls.app = App(cls.home, [f"--automation-save-path={cls.saved}"])
        cls.driver = cls.app.driver

    @classmethod
    def tearDownClass(cls):
        cls.app.close()
        shutil.rmtree(cls.home, ignore_errors=True)


class ExportFromThePage(SavingApp):
    HOME = "veltano-report-export-"
    SAVED = "Veltano-export"

    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        cls.with_harness()

    @classmethod
    def with_harness(cls):
        wait_for(cls.driver, "return document.querySelector('.start-stop') !== null;", True, seconds=10)
        cls.driver.execute(cls.harness + "\nreturn true;")

    def save(self, name, size, seed, failing=None):
        result = self.driver.execute_async("return await window.exporting.save(...args);", name, size, seed, failing, timeout=60)
        if "error" in result:
            self.fail(f"page error: {result['error']}")
        return result["ok"]

    def saved_digest(self):
        with open(self.saved, "rb") as saved:
            return hashlib.sha256(saved.read()).hexdigest()

    def test_a_file_of_2_5_mib_reaches_the_host_in_chunks_and_is_saved_whole(self):
        result = self.save("backup.json", 5 * MIB // 2, 1)
        self.assertIsNone(result["error"])
        self.assertEqual(result["sent"], [
            ["begin_document", None, result["sent"][0][2]],
            ["document_chunk", "0", MIB],
            ["document_chunk", str(MIB), 2 * MIB],
            ["document_chunk", str(2 * MIB), 5 * MIB // 2],
            ["save_document", None, None],
        ])
        self.assertIsInstance(result["sent"][0][2], int)
        self.assertEqual(os.path.getsize(self.saved), 5 * MIB // 2)
        self.assertEqual(self.saved_digest(), result["digest"])

    def test_an_export_failing_midway_discards_its_transfer_and_the_next_one_is_saved(self):
        failed = self.save("backup.json", 3 * MIB, 2, failing=1)
        self.assertEqual(failed["error"], "injected")
        begun = failed["sent"][0][2]
        self.assertEqual(failed["sent"], [
            ["begin_document", None, begun],
            ["document_chunk", "0", MIB],
            ["document_chunk", str(MIB), "injected"],
            ["discard_document", None, None],
        ])
        after = self.save("pattern.veltano", 3 * MIB // 2, 3)
        self.assertIsNone(after["error"])
        self.assertEqual(after["sent"][0][0], "begin_document")
        self.assertGreater(after["sent"][0][2], begun, "a new transfer, not a busy refusal")
        self.assertEqual(after["sent"][-1], ["save_document", None, None])
        self.assertEqual(self.saved_digest(), after["digest"])


class ReportDialogFiles(SavingApp):
    """A challenge of two bars with nothing played is graded, so its report opens when it ends."""

    HOME = "veltano-report-dialog-"
    SAVED = "Veltano-practice"

    def click(self, selector):
        element = self.driver.command("POST", "/element", {"using": "css selector", "value": selector})
        self.driver.command("POST", f"/element/{next(iter(element.values()))}/click", {})

    def saved_file(self, previous):
        """The saved file once the save path holds something other than `previous`."""
        deadline = time.monotonic() + 20
        while time.monotonic() < deadline:
            if os.path.exists(self.saved):
                with open(self.saved, "rb") as saved:
                    data = saved.read()
                if data and data != previous:
                    return data
            time.sleep(0.1)
        self.fail("nothing new was saved")

    def test_png_and_pdf_of_the_report_write_a_picture_and_a_valid_pdf(self):
        wait_for(self.driver, "return document.querySelector('.start-stop') !== null;", True, seconds=10)
        self.driver.execute(self.harness + "\nwindow.exporting.storePattern({bpm: 240, mode: 'challenge', end: 2}); return true;")
        self.driver.refresh()
        wait_for(self.driver, "return document.querySelector('.start-stop') !== null;", True, seconds=10)
        self.click(".start-stop")
        self.assertTrue(wait_for(self.driver, f"return document.querySelector('{REPORT}') !== null;", True, seconds=20),
                        "the challenge's report opens when it ends")
        score = self.driver.execute(f"return document.querySelector('{REPORT} .practice-score').textContent;")
        # Nothing played scores 0; a run whose timing data the native player lost is unscored.
        self.assertIn(score, ("0%C", "—"))

        self.click(f"{REPORT} .report-actions button:nth-child(1)")
        png = self.saved_file(None)
        kind = subprocess.run(["file", "-b", self.saved], capture_output=True, text=True, check=True).stdout
        self.assertTrue(kind.startswith("PNG image data, 1800 x 1200"), kind)

        self.click(f"{REPORT} .report-actions button:nth-child(2)")
        self.saved_file(png)
        kind = subprocess.run(["file", "-b", self.saved], capture_output=True, text=True, check=True).stdout
        self.assertTrue(kind.startswith("PDF document, version 1.4"), kind)
        check = subprocess.run(["qpdf", "--check", self.saved], capture_output=True, text=True)
        self.assertEqual(check.returncode, 0, check.stdout + check.stderr)
        self.assertEqual(os.listdir(os.path.dirname(self.saved)), ["Veltano-practice"], "no temporary file is left")


if __name__ == "__main__":
    desktop_test.BINARY = os.path.abspath(sys.argv.pop(1))
    unittest.main(verbosity=2)
