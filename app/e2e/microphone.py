"""A microphone for the desktop application inside the test's private PulseAudio server (run the test
under scripts/with-audio-server).

The default source becomes "veltano_microphone", a plain source over the monitor of a null sink
"veltano_mic" (the web view's capture lists no monitors). Whatever reaches that sink is what the
application's getUserMedia hears: a WAV file played into it, or the default sink's output looped
back into it after a delay.
"""
import subprocess


def pactl(*args):
    return subprocess.run(["pactl", *args], check=True, capture_output=True, text=True).stdout.strip()


class Microphone:
    def __init__(self):
        self.modules = []
        self.players = []
        self.output = pactl("get-default-sink")
        self.load("module-null-sink", "sink_name=veltano_mic", "rate=48000", "channels=1", "format=float32le")
        self.load("module-remap-source", "master=veltano_mic.monitor", "source_name=veltano_microphone")
        pactl("set-default-source", "veltano_microphone")

    def load(self, *module):
        self.modules.append(pactl("load-module", *module))

    def play(self, wav):
        """Plays `wav` into the microphone, at the sink's own pace."""
        self.players.append(subprocess.Popen(["paplay", "--device=veltano_mic", wav]))

    def hear_output(self, delay_ms):
        """The default sink's output reaches the microphone about `delay_ms` later."""
        self.load("module-loopback", f"source={self.output}.monitor", "sink=veltano_mic",
                  f"latency_msec={delay_ms}", "source_dont_move=true", "sink_dont_move=true")

    def close(self):
        for player in self.players:
            player.kill()
            player.wait()
        for module in reversed(self.modules):
            pactl("unload-module", module)
