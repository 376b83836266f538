"""MIDI in the real desktop application: a port connected in the settings, and another JACK program
on the other side that hears Veltano's clock, plays note-ons along with it that the run grades,
presses the stop pedal and sends a clock of its own.

Run by scripts/test as:
  scripts/with-audio-server scripts/with-midi-server xvfb-run -a python3 ui/e2e/desktop/midi_test.py build/release/bin/veltano
"""
import json
import math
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
PULSES_PER_BEAT = 24
# How long after a beat of the clock it hears the peer plays each note, in ms: on it, a little
# late, and beyond the 25 ms that count as late.
PLAYED = [0, 10, 40, 20, 0, 60, 5, 30]
# A graded offset against the same note's delay after the heard beat. The page's player clock runs
# behind the player by a feed packet's delivery (20 ms and more on a loaded machine, as the
# interface's own delivery of the note shows), which moves every note early; one note alone moves
# further with the load, as the audio output's steps reach the clock output late or early (80 ms
# seen under full load). Their median stays within the delivery.
MEDIAN_WITHIN_MS = 35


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
        return [status for status, *_ in json.loads(self.ask("received"))]

    def messages(self, which):
        """[status, its frame's time, when the peer handled it] (µs on the server's clock) of every
        message "received" or "sent"."""
        return json.loads(self.ask(which))

    def now(self):
        return int(self.ask("now"))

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

    def beats_heard(self):
        """The peer's times (µs) of the pulses that begin each beat: every 24th from the first."""
        return [micros for status, micros, _ in self.peer.messages("received") if status == CLOCK][::PULSES_PER_BEAT]

    def page_to_server(self):
        """The page's clock (its origin plus now, in ms) as a function into the server's, and how far
        one reading of it lies from the middle of its round trip (ms), which shows the relation holds."""
        readings = []
        for _ in range(5):
            before = self.peer.now()
            page = self.driver.execute("return performance.timeOrigin + performance.now();")
            after = self.peer.now()
            readings.append((after - before, page * 1000 - (before + after) / 2))
        trip, shift = min(readings)
        # The page's clock is the system's wall clock; the server's is its monotonic one.
        before = time.monotonic() * 1e6
        server = self.peer.now()
        after = time.monotonic() * 1e6
        wall = (time.time() - time.monotonic()) * 1e6 + (before + after) / 2 - server
        return (lambda ms: ms * 1000 - wall), (shift - wall) / 1000, trip / 1000

    def test_a_connected_port_sends_a_clock_grades_notes_played_along_stops_with_the_pedal_and_follows_a_clock(self):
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

        # The native player drives the clock output while it plays; the peer plays along with the
        # beats it hears, and the live line under the pad shows each note graded.
        self.click(".start-stop")
        self.assertEqual(self.wait_for("return document.querySelector('.start-stop').textContent;", "Stop", seconds=10), "Stop")
        self.assertTrue(self.until(lambda: self.peer.received().count(CLOCK) >= 2 * PULSES_PER_BEAT), "two beats of clock arrive")
        self.driver.execute("""
            const pad = document.querySelector('.tap-pad');
            window.liveLine = [];
            new MutationObserver(() => window.liveLine.push(performance.timeOrigin + performance.now()))
              .observe(pad, {childList: true, characterData: true, subtree: true});
        """)
        self.assertEqual(self.peer.ask("follow " + " ".join(map(str, PLAYED))), "following")
        sent = lambda: [message for message in self.peer.messages("sent") if message[0] == 0x90]
        self.assertTrue(self.until(lambda: len(sent()) == len(PLAYED)), "the peer played along")
        notes = [micros for _, micros, _ in sent()]
        handled = [at for _, _, at in sent()]
        beats = self.beats_heard()
        played = [(micros - max(at for at in beats if at <= micros)) / 1000 for micros in notes]
        time.sleep(0.3)
        to_server, page_error, page_trip = self.page_to_server()
        shown = [to_server(ms) for ms in self.driver.execute("return window.liveLine;")]
        # The first update of the live line after each note went out, before the next one did.
        latencies = []
        for note, following in zip(handled, [*handled[1:], math.inf]):
            after = [at for at in shown if note <= at < following]
            if after:
                latencies.append((after[0] - note) / 1000)
        self.peer.ask("send b0 51 7f")
        self.assertEqual(self.wait_for("return document.querySelector('.start-stop').textContent;", "Start"), "Start")
        self.assertTrue(self.until(lambda: STOP in self.peer.received()))
        received = self.peer.received()
        self.assertEqual([received[0], received.count(START), received.count(STOP), received[-1]], [START, 1, 1, STOP])

        # The run's record: every note played on its beat, at the offset it went out with.
        newest = "return JSON.parse(localStorage.getItem('veltano.sessions') ?? '[]')[0] ?? null;"
        self.assertTrue(self.until(lambda: self.driver.execute(newest) is not None), "the run is recorded")
        record = self.driver.execute(newest)
        graded = record["offsets"]
        print(f"\nplayed along over MIDI, ms off the heard beats: {[round(ms, 1) for ms in played]}; graded"
              f" {[round(ms, 1) for ms in graded]}; score {record['score']}, played {record['played']}, missed"
              f" {record['miss']}, extra {record['extra']}", file=sys.stderr)
        latencies.sort()
        print(f"from the peer's send to the live line after hit, {len(latencies)} of {len(notes)} notes: median"
              f" {latencies[len(latencies) // 2]:.2f} ms, max {latencies[-1]:.2f} ms (page clock read within"
              f" {page_error:+.2f} ms of a reading's middle, round trip {page_trip:.2f} ms)" if latencies else "no live line update seen",
              file=sys.stderr)
        self.assertEqual([record["played"], record["extra"], len(graded)], [len(PLAYED), 0, len(PLAYED)])
        errors = sorted(heard - delay for delay, heard in zip(played, graded))
        self.assertLess(abs(errors[len(errors) // 2]), MEDIAN_WITHIN_MS)
        self.click("dialog[open] [data-practice-close]")

        # 25 clock pulses 40 ms apart are 62.5 bpm; each arrival is placed within a JACK period.
        self.peer.ask("clock 25 40")
        tempo = "return Number(document.querySelector('.metronome[role=slider]')?.getAttribute('aria-valuenow'));"
        self.assertTrue(self.until(lambda: self.driver.execute(tempo) != 120), "the clock set the tempo")
        self.assertAlmostEqual(self.driver.execute(tempo), 62.5, delta=0.3)


if __name__ == "__main__":
    desktop_test.BINARY = os.path.abspath(sys.argv.pop(1))
    unittest.main(verbosity=2)
