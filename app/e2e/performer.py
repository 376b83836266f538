"""A player who hears the application's own output and plays into the test microphone (app/e2e/microphone.py)
with offsets known to the sample (a process of its own, so that the test's own work cannot stall it).

It reads the monitor of the default sink (what the application plays) and writes the microphone's sink
with the same number of samples, block for block, so the microphone hears the output a fixed delay
later as long as the two null sinks keep the same pace. On a loaded machine they need not: the
default sink was measured 0.39 ms/s ahead of the system clock and the microphone's 0.07 ms/s
(app/bench/drift.py prints both), and the delay then grows by the difference. Into that stream it mixes the output itself
while `echo` is on (the click's echo, for calibration) and, for every click it finds in the output,
a drum hit at the planned offset, both `ahead` seconds late on top of that fixed delay, so
that early hits can be played too. The truth is exact: a graded offset must equal the plan, since
the calibration measures the same delay from a click to its echo.
"""
import array
import fcntl
import json
import math
import os
import random
import subprocess
import sys
import threading

RATE = 48000
BLOCK = 480
# Longer than the earliest planned hit and the click detection's look-back together.
AHEAD = 0.085
# A click starts at the first sample above this level after at least QUIET seconds below it.
LEVEL = 0.02
QUIET = 0.08
HIT_SECONDS = 0.08
HIT_DECAY = 0.01
HIT_LEVEL = 0.6
# The microphone's stream buffers this much, so that a late wake-up of this process inserts no samples;
# the monitor is read in small fragments, which its server-side buffer holds while this process sleeps.
CUSHION_MS = 60
FRAGMENT_MS = 10
# A microphone is never digitally silent: its noise floor, far below any attack.
NOISE = 0.0002
# One page: the smallest pipe Linux makes.
PIPE_BYTES = 4096
# The rings hold the delay and the latest planned hit with room to spare.
RING = 4 * RATE


def hit_samples(seed=12345):
    noise = random.Random(seed)
    n = int(HIT_SECONDS * RATE)
    return [HIT_LEVEL * math.exp(-i / (HIT_DECAY * RATE)) * noise.uniform(-1, 1) for i in range(n)]


class Player:
    """The player's own loop, in a process of its own so that nothing in the test's process can stall it."""

    def __init__(self, output_sink, microphone_sink, ahead):
        self.offsets = None
        self.echo = False
        self.clicks = 0
        self.hit = hit_samples()
        self.noise = random.Random(7)
        self.delay = round(ahead * RATE)
        common = ["--format=float32le", f"--rate={RATE}", "--channels=1", "--raw"]
        self.writer = subprocess.Popen(["pacat", "--playback", "--verbose", f"--device={microphone_sink}",
                                        f"--latency-msec={CUSHION_MS}", *common],
                                       stdin=subprocess.PIPE, stderr=subprocess.PIPE, bufsize=0)
        # The pipes between the servers' clients and this process hold no more than a page: a
        # default pipe holds a third of a second of audio, and whatever queues in it at the start
        # stays queued for the whole run, beyond a room's round trip.
        fcntl.fcntl(self.writer.stdin.fileno(), fcntl.F_SETPIPE_SZ, PIPE_BYTES)
        # A cushion of silence first: the microphone's stream then never runs dry while this process
        # waits for the next block, and its delay stays what the cushion made it.
        self.writer.stdin.write(bytes(4 * round(CUSHION_MS / 1000 * RATE)))
        # The output is read only once the microphone's stream plays: what the output played while
        # the writer connected would stay queued, a delay for good (seconds on a loaded machine).
        for line in iter(self.writer.stderr.readline, b""):
            if b"Stream started" in line:
                break
        else:
            raise RuntimeError("the microphone's stream did not start")
        self.reader = subprocess.Popen(["parec", f"--device={output_sink}.monitor", f"--latency-msec={FRAGMENT_MS}", *common],
                                       stdout=subprocess.PIPE, bufsize=0)
        fcntl.fcntl(self.reader.stdout.fileno(), fcntl.F_SETPIPE_SZ, PIPE_BYTES)
        self.lock = threading.Lock()
        threading.Thread(target=self.watch, daemon=True).start()
        threading.Thread(target=self.commands, daemon=True).start()

    def say(self, *words):
        with self.lock:
            sys.stdout.write(" ".join(str(word) for word in words) + "\n")
            sys.stdout.flush()

    def watch(self):
        # Each underrun of the microphone's stream delays it: the fixed delay is broken from then on.
        for line in self.writer.stderr:
            if b"underrun" in line.lower():
                self.say("underrun")

    def commands(self):
        for line in sys.stdin:
            word, _, rest = line.strip().partition(" ")
            if word == "echo":
                self.echo = rest == "on"
            elif word == "plan":
                self.offsets = json.loads(rest)

    def loop(self):
        line = [0.0] * RING
        pending = [0.0] * RING
        position = 0
        last_loud = -10 * RATE
        while True:
            data = self.read(BLOCK)
            if data is None:
                return
            block = array.array("f")
            block.frombytes(data)
            out = array.array("f", bytes(4 * len(block)))
            for i, sample in enumerate(block):
                at = position + i
                if abs(sample) > LEVEL:
                    if at - last_loud > QUIET * RATE:
                        self.found(at, pending)
                    last_loud = at
                line[at % RING] = sample
                # Out goes what was read `delay` samples ago, with the hits due then.
                back = (at - self.delay) % RING
                out[i] = pending[back] + (line[back] if self.echo else 0.0) + self.noise.uniform(-NOISE, NOISE)
                pending[back] = 0.0
            try:
                self.writer.stdin.write(out.tobytes())
            except (BrokenPipeError, ValueError):
                return
            position += len(block)

    def found(self, at, pending):
        """Click `at` (a sample of the output's stream): the planned hit on it, counted from the plan's start."""
        offsets = self.offsets
        offset = None
        if offsets is not None:
            k = self.clicks
            self.clicks += 1
            offset = offsets[k % len(offsets)] if offsets else 0.0
        self.say("click", at, "none" if offset is None else offset)
        if offset is None:
            return
        first = at + round(offset * RATE)
        for i, sample in enumerate(self.hit):
            pending[(first + i) % RING] += sample

    def read(self, count):
        want = count * 4
        chunks = []
        while want > 0:
            chunk = self.reader.stdout.read(want)
            if not chunk:
                return None
            chunks.append(chunk)
            want -= len(chunk)
        return b"".join(chunks)


class Performer:
    """The player seen from a test: `echo` on or off, `play(offsets)` (the offsets of the clicks from
    now on, repeated; [] plays every click on time), and what it did: `clicks` (sample of each click
    found and the offset played on it, None for none) and `underruns`."""

    def __init__(self, output_sink, microphone_sink="veltano_mic", ahead=AHEAD):
        self.clicks = []
        self.underruns = 0
        self.process = subprocess.Popen([sys.executable, os.path.abspath(__file__), output_sink, microphone_sink, str(ahead)],
                                        stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True, bufsize=1)
        self.thread = threading.Thread(target=self.listen, daemon=True)
        self.thread.start()

    def listen(self):
        for line in self.process.stdout:
            words = line.split()
            if words[:1] == ["click"]:
                self.clicks.append((int(words[1]), None if words[2] == "none" else float(words[2])))
            elif words[:1] == ["underrun"]:
                self.underruns += 1

    def send(self, line):
        self.process.stdin.write(line + "\n")
        self.process.stdin.flush()

    @property
    def echo(self):
        raise AttributeError("write only")

    @echo.setter
    def echo(self, on):
        self.send("echo on" if on else "echo off")

    def play(self, offsets):
        self.send("plan " + json.dumps(list(offsets)))

    def played(self):
        """The clicks found since the plan started, with their offsets."""
        return [click for click in self.clicks if click[1] is not None]

    def close(self):
        self.process.kill()
        self.process.wait()
        self.thread.join(timeout=2)


if __name__ == "__main__":
    player = Player(sys.argv[1], sys.argv[2], float(sys.argv[3]))
    player.loop()
