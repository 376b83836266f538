"""The real desktop application on machines without a way to sound: with no audio server and no
device at all a start shows the error text and the transport stays stopped; with a server that
only the web view reaches (ALSA without devices, so the native player finds none) the click
plays on the web host, and when that server goes away the run stops with the error text while the
window keeps answering.

Run by scripts/test as:
  scripts/with-audio-server xvfb-run -a python3 app/e2e/no_audio_test.py build/release/bin/veltano
"""
import os
import shutil
import subprocess
import sys
import tempfile
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import desktop_test  # noqa: E402
from desktop_test import App, null_sink_peak  # noqa: E402

ERROR_TEXT = "Could not complete that action. Check the file or permission."


class WithoutSound(unittest.TestCase):
    def setUp(self):
        self.home = tempfile.mkdtemp(prefix="veltano-no-audio-")
        # Cleanups run after tearDown, last in first out: the folder goes after the app and server that use it.
        self.addCleanup(shutil.rmtree, self.home, ignore_errors=True)
        # An ALSA whose default device is a card that does not exist, whatever cards the machine has.
        self.no_devices = os.path.join(self.home, "no-devices.conf")
        with open(self.no_devices, "w") as conf:
            conf.write("pcm.!default { type hw card 99 }\nctl.!default { type hw card 99 }\n")

    def answered(self, driver, method, path, body):
        """A command's value; a window that stops answering fails the test at once."""
        try:
            return driver.command(method, path, body, timeout=10)
        except TimeoutError:
            self.fail("the window stopped answering")

    def read(self, driver, script):
        return self.answered(driver, "POST", "/execute/sync", {"script": script, "args": []})

    def wait_until(self, driver, script, what, timeout=15):
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            value = self.read(driver, script)
            if value:
                return value
            time.sleep(0.05)
        self.fail(f"{what} did not happen within {timeout} s")

    def click_start(self, driver):
        element = self.answered(driver, "POST", "/element", {"using": "css selector", "value": ".start-stop"})
        self.answered(driver, "POST", f"/element/{next(iter(element.values()))}/click", {})

    def press_start(self, env):
        # PortAudio's JACK backend is a way to sound too: a JACK server of another program on this
        # machine would give the native player an output. Its clients look for one nobody runs.
        no_jack = {"JACK_DEFAULT_SERVER": f"veltano-no-audio-{os.getpid()}", "JACK_NO_START_SERVER": "1"}
        app = App(self.home, env={**no_jack, **env})
        self.addCleanup(app.close)
        driver = app.driver
        self.wait_until(driver, "return document.querySelector('.start-stop');", "the start button")
        self.click_start(driver)
        return driver

    def test_no_server_and_no_device_shows_the_error_and_stays_stopped(self):
        missing = "unix:" + os.path.join(self.home, "no-server")
        driver = self.press_start({"PULSE_SERVER": missing, "ALSA_CONFIG_PATH": self.no_devices})
        notice = self.wait_until(driver, "return document.querySelector('.toast')?.textContent;", "the notice")
        self.assertEqual(notice, ERROR_TEXT)
        button = driver.execute("const b = document.querySelector('.start-stop');"
                                " return [b.hasAttribute('data-playing'), b.textContent];")
        self.assertEqual(button, [False, "Start"], "the transport returned to stopped")
        # No beat reaches the display afterwards either.
        time.sleep(1)
        self.assertEqual(driver.execute("return document.querySelector('.start-stop').hasAttribute('data-playing');"),
                         False)

    def wait_for_the_click(self):
        deadline = time.monotonic() + 15
        while null_sink_peak(0.3)[0] <= 0.05:
            self.assertLess(time.monotonic(), deadline, "the web host's click never reached the server's sink")

    def test_a_server_only_the_web_view_reaches_plays_the_click_on_the_web_host(self):
        self.assertIn("PULSE_SERVER", os.environ, "run inside scripts/with-audio-server")
        driver = self.press_start({"ALSA_CONFIG_PATH": self.no_devices})
        self.wait_for_the_click()
        self.assertEqual(driver.execute("return document.querySelector('.start-stop').textContent;"), "Stop")
        self.assertEqual(driver.execute("return document.querySelector('.toast')?.textContent ?? '';"), "")

    def test_the_server_going_away_under_the_web_host_shows_the_error_and_stops(self):
        server = PrivateServer(self.home)
        self.addCleanup(server.stop)
        driver = self.press_start({"ALSA_CONFIG_PATH": self.no_devices, "PULSE_SERVER": server.address})
        server.wait_for_the_click()
        page = self.read(driver, "return performance.timeOrigin;")
        server.stop()
        # The web view's context still says "running"; its clock stands still. The page sees that
        # and stops the run without waiting on the stuck context, so it answers all along.
        notice = self.wait_until(driver, "return document.querySelector('.toast')?.textContent;", "the notice")
        self.assertEqual(notice, ERROR_TEXT)
        self.assertEqual(self.read(driver, "return [document.querySelector('.start-stop').textContent,"
                                           " performance.timeOrigin];"), ["Start", page], "the same page, stopped")
        # The page keeps answering while the notice runs out: the stuck context is never touched
        # again (suspending it once idle, as a healthy one is, would hang the page).
        self.wait_until(driver, "return !document.querySelector('.toast');", "the notice's end")


class PrivateServer:
    """A PulseAudio server of this test's own with a null sink, so that the test can take it away."""

    def __init__(self, folder):
        socket = os.path.join(folder, "server")
        self.address = "unix:" + socket
        env = dict(os.environ, HOME=folder, XDG_RUNTIME_DIR=folder, PULSE_RUNTIME_PATH=os.path.join(folder, "runtime"),
                   PULSE_STATE_PATH=os.path.join(folder, "state"))
        self.process = subprocess.Popen(
            ["pulseaudio", "-n", "--daemonize=no", "--exit-idle-time=-1", "--use-pid-file=no", "--disallow-exit",
             "--log-target=file:" + os.path.join(folder, "server.log"),
             f"--load=module-native-protocol-unix socket={socket} auth-anonymous=1",
             "--load=module-null-sink sink_name=taken_away format=float32le rate=48000 channels=2 norewinds=1"],
            env=env)
        deadline = time.monotonic() + 10
        while subprocess.run(["pactl", "--server", self.address, "info"], capture_output=True).returncode != 0:
            if time.monotonic() > deadline or self.process.poll() is not None:
                raise RuntimeError("the private PulseAudio server did not start")
            time.sleep(0.1)

    def wait_for_the_click(self):
        """Until the click sounds on this server's sink."""
        deadline = time.monotonic() + 15
        while null_sink_peak(0.3, self.address, "taken_away.monitor")[0] <= 0.05:
            if time.monotonic() > deadline:
                raise AssertionError("the web host's click never reached the private server's sink")

    def stop(self):
        if self.process.poll() is None:
            self.process.kill()
        self.process.wait()


if __name__ == "__main__":
    desktop_test.BINARY = os.path.abspath(sys.argv.pop(1))
    unittest.main(verbosity=2)
