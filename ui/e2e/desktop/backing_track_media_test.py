"""Backing tracks in MP3 and M4A in the real desktop application: the files, encoded here by
Debian's LAME and libav AAC encoders (through gst-launch-1.0), are decoded by the web view's
GStreamer, analysed in the track worker and shown on the Practice tab with the tempo they hold.

Run by scripts/test as:
  scripts/with-audio-server xvfb-run -a -s "-screen 0 1920x1080x24" python3 ui/e2e/desktop/backing_track_media_test.py build/release/bin/veltano
"""
import base64
import math
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import unittest
import wave

HERE = os.path.dirname(os.path.abspath(__file__))
UI = os.path.dirname(os.path.dirname(HERE))
sys.path.insert(0, os.path.join(os.path.dirname(UI), "app", "e2e"))
import desktop_test  # noqa: E402
from desktop_test import App, wait_for  # noqa: E402

RATE = 48000
BPM = 100


def kicks_wav(path, seconds=20, first=0.5):
    """A mono 16-bit WAV: a kick on every beat at BPM from `first` s, over a soft tone."""
    beat = 60 / BPM
    frames = bytearray()
    for i in range(int(seconds * RATE)):
        t = i / RATE
        since = (t - first) % beat if t >= first else -1
        kick = math.exp(-since * 40) * math.sin(2 * math.pi * 70 * since) if since >= 0 else 0
        frames += struct.pack("<h", round(32767 * (0.7 * kick + 0.08 * math.sin(2 * math.pi * 330 * t))))
    with wave.open(path, "wb") as out:
        out.setnchannels(1)
        out.setsampwidth(2)
        out.setframerate(RATE)
        out.writeframes(bytes(frames))


ENCODERS = {
    "mp3": ["audioconvert", "!", "lamemp3enc", "bitrate=192", "!", "id3v2mux"],
    "m4a": ["audioconvert", "!", "avenc_aac", "!", "mp4mux"],
}

CHOOSE = """
const bytes = Uint8Array.from(atob(arguments[0]), (c) => c.charCodeAt(0));
const input = document.querySelector('.backing-card input[type=file]');
const chosen = new DataTransfer();
chosen.items.add(new File([bytes], arguments[1], { type: arguments[2] }));
input.files = chosen.files;
input.dispatchEvent(new Event('change', { bubbles: true }));
"""
SHOWN = """
const card = document.querySelector('.backing-card');
const name = card?.querySelector('.backing-name')?.textContent ?? null;
if (name === null) return null;
const bpm = [...card.querySelectorAll('.field')].find((field) => field.querySelector('span')?.textContent.startsWith('BPM'));
return [name, bpm.querySelector('span').textContent, bpm.querySelector('input').value,
        card.querySelectorAll('.backing-wave rect:not(.backing-section)').length];
"""


class CompressedTracks(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.folder = tempfile.mkdtemp(prefix="veltano-tracks-")
        source = os.path.join(cls.folder, "groove.wav")
        kicks_wav(source)
        for suffix, encoder in ENCODERS.items():
            subprocess.run(["gst-launch-1.0", "-q", "filesrc", f"location={source}", "!", "wavparse", "!", *encoder,
                            "!", "filesink", f"location={os.path.join(cls.folder, 'groove.' + suffix)}"], check=True)

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.folder, ignore_errors=True)

    def setUp(self):
        self.home = tempfile.mkdtemp(prefix="veltano-backing-")
        self.app = App(self.home)

    def tearDown(self):
        self.app.close()
        shutil.rmtree(self.home, ignore_errors=True)

    def test_mp3_and_m4a_load_with_their_tempo(self):
        driver = self.app.driver
        self.assertTrue(wait_for(driver, "return document.querySelector('.start-stop') !== null;", True))
        driver.execute("[...document.querySelectorAll('.tabs .tab')].find((tab) => tab.textContent.includes('Practice')).click();")
        self.assertTrue(wait_for(driver, "return document.querySelector('.backing-card') !== null;", True))
        for suffix, kind in (("mp3", "audio/mpeg"), ("m4a", "audio/mp4")):
            with self.subTest(suffix):
                with open(os.path.join(self.folder, "groove." + suffix), "rb") as encoded:
                    data = base64.b64encode(encoded.read()).decode()
                name = f"groove.{suffix}"
                driver.execute(CHOOSE, data, name, kind)
                expected = [f"{name} · 20 s", "BPM ≈", str(BPM), 240]
                # Encoders pad a few milliseconds: the rounded length and the tempo stay.
                self.assertEqual(wait_for(driver, f"const shown = (() => {{ {SHOWN} }})(); return shown && shown[0].startsWith({name!r}) ? shown : null;",
                                          expected, seconds=30), expected)
                self.assertEqual(driver.execute("return document.querySelector('[role=alert]')?.textContent ?? '';"), "")


if __name__ == "__main__":
    desktop_test.BINARY = os.path.abspath(sys.argv.pop(1))
    unittest.main(verbosity=2)
