"""The motion view in the real desktop application: WebKit's generated test camera reaches the view
through the web view's capture, the view shows its frames at a measured rate and hands them to the
tracker, and closing the view lets the camera go. A screenshot of the view is kept to look at.

Run by scripts/test as:
  xvfb-run -a -s "-screen 0 1920x1080x24" python3 ui/e2e/desktop/motion_camera_test.py build/release/bin/veltano
"""
import base64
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

SHOTS = os.path.join(UI, "test-results", "motion")

# The camera's live video tracks, counted by a wrapper around getUserMedia set before the view opens.
KEEP_STREAMS = """
window.cameraTracks = [];
const open = navigator.mediaDevices.getUserMedia.bind(navigator.mediaDevices);
navigator.mediaDevices.getUserMedia = async (constraints) => {
  const stream = await open(constraints);
  window.cameraTracks.push(...stream.getVideoTracks());
  return stream;
};
"""
LIVE = "return window.cameraTracks.filter((track) => track.readyState === 'live').length;"


class MotionViewWithTestCamera(unittest.TestCase):
    def setUp(self):
        self.home = tempfile.mkdtemp(prefix="veltano-motion-")
        self.app = App(self.home, ["--automation-mock-capture"])

    def tearDown(self):
        self.app.close()
        shutil.rmtree(self.home, ignore_errors=True)

    def test_the_view_shows_and_tracks_the_test_cameras_frames(self):
        driver = self.app.driver
        self.assertTrue(wait_for(driver, "return document.querySelector('.tabs') !== null;", True))
        driver.execute(KEEP_STREAMS)
        driver.execute("[...document.querySelectorAll('.tabs .tab')].find((tab) => tab.textContent.includes('Practice')).click();")
        self.assertTrue(wait_for(driver, "return [...document.querySelectorAll('button')].some((b) => b.textContent === 'Hand motion');", True))
        driver.execute("[...document.querySelectorAll('button')].find((b) => b.textContent === 'Hand motion').click();")
        self.assertTrue(wait_for(driver, "return document.querySelector('.motion-panel') !== null;", True))
        self.assertEqual(driver.execute("return document.querySelector('#dialog-title').textContent;"), "Hand motion")
        driver.execute("document.querySelector('.motion-camera').click();")
        # Frames reach the page (the video plays the camera) and the tracker (the rate is measured).
        size = "const v = document.querySelector('.camera-view video'); return v ? [v.videoWidth > 0, !v.paused] : null;"
        self.assertEqual(wait_for(driver, size, [True, True], seconds=20), [True, True])
        fps = "return /^[0-9]+$/.test(document.querySelector(\"[data-count='fps']\").textContent);"
        self.assertTrue(wait_for(driver, fps, True, seconds=20))
        rate = int(driver.execute("return document.querySelector(\"[data-count='fps']\").textContent;"))
        self.assertGreater(rate, 0)
        longest = driver.execute("const v = document.querySelector('.camera-view video'); return Math.max(v.videoWidth, v.videoHeight);")
        print(f"test camera: {rate} fps, {longest} px on its longer side", file=sys.stderr)
        os.makedirs(SHOTS, exist_ok=True)
        with open(os.path.join(SHOTS, "desktop-motion.png"), "wb") as shot:
            shot.write(base64.b64decode(driver.command("GET", "/screenshot")))
        self.assertEqual(driver.execute(LIVE), 1)
        driver.execute("document.querySelector('.dialog-head button').click();")
        self.assertTrue(wait_for(driver, "return document.querySelector('[role=dialog]') === null;", True))
        self.assertEqual(wait_for(driver, LIVE, 0), 0)


if __name__ == "__main__":
    desktop_test.BINARY = os.path.abspath(sys.argv.pop(1))
    unittest.main(verbosity=2)
