"""MIDI in the real desktop application: a port connected in the settings, and another JACK program
on the other side that presses the stop pedal, sends a clock and hears Veltano's.

Run by scripts/test as:
  scripts/with-audio-server scripts/with-midi-server xvfb-run -a python3 ui/e2e/desktop/midi_test.py build/release/bin/veltano
"""
import json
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
from desktop_test import App  # noqa: E402

START, CLOCK, STOP = 0xFA, 0xF8, 0xFC


class Peer:
    """The other JACK program, over its standard input."""

    def __init__(self, binary):
        self.process = subprocess.Popen([binary, "veltano-peer"], stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True)
        ready = self.process.stdout.readline().split()
        if not ready or ready[0] != "ready":
            raise RuntimeError("the JACK peer did not start")
        self.output, self.input = ready[1], ready[2]

    def ask(self, line):
        self.process.stdin.write(line + "\n")
        self.process.stdin.flush()
        return self.process.stdout.readline().strip()

    def received(self):
        return [status for status, _ in json.loads(self.ask("received"))]

    def close(self):
        self.process.stdin.close()
        try:
            self.process.wait(10)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()


class MidiInTheApplication(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        if not os.environ.get("JACK_DEFAULT_SERVER"):
            raise unittest.SkipTest("no JACK server: run under scripts/with-midi-server")
        cls.home = tempfile.mkdtemp(prefix="veltano-midi-")
        cls.peer = Peer(os.path.join(os.path.dirname(desktop_test.BINARY), "veltano-midi-peer"))
        cls.app = App(cls.home)
        cls.driver = cls.app.driver

    @classmethod
    def tearDownClass(cls):
        cls.app.close()
        cls.peer.close()
        shutil.rmtree(cls.home, ignore_errors=True)

    wait_for = desktop_test.DesktopApp.wait_for
    element = desktop_test.DesktopApp.element
    click = desktop_test.DesktopApp.click

    def until(self, condition, seconds=10):
        deadline = time.monotonic() + seconds
        while not condition() and time.monotonic() < deadline:
            time.sleep(0.05)
        return condition()

    def choose(self, label, name):
        """Picks the port whose name starts with `name` in the select labelled `label`."""
        return self.driver.execute("""
            const [label, name] = arguments;
            const field = [...document.querySelectorAll('.settings-midi label')].find((l) => l.querySelector('span')?.textContent === label);
            const select = field?.querySelector('select');
            const option = [...(select?.options ?? [])].find((o) => o.textContent.startsWith(name + ' · '));
            if (!option) return false;
            select.value = option.value;
            select.dispatchEvent(new Event('change', {bubbles: true}));
            return true;
        """, label, name)

    def test_a_connected_port_stops_with_the_pedal_follows_a_clock_and_sends_one(self):
        self.wait_for("return document.querySelector('.start-stop') !== null;", True, seconds=10)
        self.click('button[aria-label="Settings"]')
        self.assertTrue(self.wait_for("return document.querySelector('.settings-midi-heading') !== null;", True, seconds=10))
        self.click(".settings-midi-heading")
        self.assertTrue(self.until(lambda: self.choose("Input", self.peer.output)), "the peer's port is listed as an input")
        self.assertTrue(self.choose("Output", self.peer.input))
        self.assertEqual(self.driver.execute("return document.querySelector('.settings-midi .settings-hint')?.textContent;"),
                         "Output sends tempo, start and stop.")
        self.click("[data-midi-connect]")
        self.assertEqual(self.wait_for("return document.querySelector('.settings-midi-heading').textContent;", "MIDI ✓"), "MIDI ✓")
        self.assertEqual(self.peer.ask("joined"), "true")
        self.assertEqual(self.driver.execute("return document.querySelector('.settings-pedals legend')?.textContent;"), "MIDI · Pedal")
        self.click(".dialog-head button")

        # The native player drives the clock output while it plays; the stop pedal stops it.
        self.click(".start-stop")
        self.assertEqual(self.wait_for("return document.querySelector('.start-stop').textContent;", "Stop", seconds=10), "Stop")
        self.assertTrue(self.until(lambda: self.peer.received().count(CLOCK) >= 48), "two beats of clock arrive")
        self.peer.ask("send b0 51 7f")
        self.assertEqual(self.wait_for("return document.querySelector('.start-stop').textContent;", "Start"), "Start")
        self.assertTrue(self.until(lambda: STOP in self.peer.received()))
        received = self.peer.received()
        self.assertEqual([received[0], received.count(START), received.count(STOP), received[-1]], [START, 1, 1, STOP])

        # 25 clock pulses 40 ms apart are 62.5 bpm; each arrival is placed within a JACK period.
        self.peer.ask("clock 25 40")
        tempo = "return Number(document.querySelector('.metronome[role=slider]')?.getAttribute('aria-valuenow'));"
        self.assertTrue(self.until(lambda: self.driver.execute(tempo) != 120), "the clock set the tempo")
        self.assertAlmostEqual(self.driver.execute(tempo), 62.5, delta=0.3)


if __name__ == "__main__":
    desktop_test.BINARY = os.path.abspath(sys.argv.pop(1))
    unittest.main(verbosity=2)
