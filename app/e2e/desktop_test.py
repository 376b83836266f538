"""End-to-end tests of the real desktop application under X, driven through WebKitWebDriver.

Run by scripts/test as: xvfb-run -a python3 app/e2e/desktop_test.py build/release/bin/veltano
"""
import array
import hashlib
import json
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from webdriver import Driver  # noqa: E402

BINARY = None
ENTRY = "veltano://app/index.html"
ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
with open(os.path.join(ROOT, "core", "songs", "default-pattern.json")) as song:
    DEFAULT_PATTERN = json.load(song)


def wait_for(driver, script, expected, seconds=10):
    """The script's value once it is `expected`, or its last value after `seconds`."""
    deadline = time.monotonic() + seconds
    value = driver.execute(script)
    while value != expected and time.monotonic() < deadline:
        time.sleep(0.05)
        value = driver.execute(script)
    return value


def null_sink_peak(seconds, server=None, device="@DEFAULT_MONITOR@"):
    """The loudest sample a monitor (the default sink's, of the default server) carries over the next `seconds`."""
    frames = int(48000 * seconds)
    where = [f"--server={server}"] if server else []
    recorder = subprocess.Popen(["parec", *where, f"--device={device}", "--format=float32le", "--rate=48000",
                                 "--channels=2", "--raw", "--latency-msec=20"], stdout=subprocess.PIPE)
    with recorder:
        data = recorder.stdout.read(frames * 8)
        recorder.kill()
    samples = array.array("f", data[: len(data) // 4 * 4])
    return max((abs(x) for x in samples), default=0.0), len(samples) // 2


def sink_falls_silent(seconds=10):
    """Whether the default sink's monitor falls silent within `seconds`: a window longer than a beat at
    120 bpm without a sample above 1e-4, so a pause between two clicks does not count."""
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        if null_sink_peak(0.6)[0] < 1e-4:
            return True
    return False


def bundled_harness(config, script, folder):
    """A page harness from ui/e2e/pages, bundled by the Vite config `config` as one classic script."""
    subprocess.run(["npx", "vite", "build", "--config", config], cwd=os.path.join(ROOT, "ui"), check=True,
                   env=dict(os.environ, HARNESS_OUT=folder, VITE_CONFIG_NATIVE_IGNORE_WARNING="true"),
                   stdout=subprocess.DEVNULL)
    with open(os.path.join(folder, script)) as bundled:
        return bundled.read()


BRIDGE = "const bridge = window.__VELTANO_BRIDGE__;"
# Hands a request straight to the bridge's relay, past the page's bridge and its checks, as any
# script of the page could: the answer's JSON text.
RELAY = """
    const relay = (command, args) => new Promise((resolve) => {
      const id = 1e9 + Math.random();
      const answered = (event) => {
        if (event.detail[0] !== id) return;
        window.removeEventListener('veltano-bridge-reply', answered);
        resolve(event.detail[1]);
      };
      window.addEventListener('veltano-bridge-reply', answered);
      window.dispatchEvent(new CustomEvent('veltano-bridge-request', {detail: [id, command, args]}));
    });
"""


def window_state():
    """The main window's _NET_WM_STATE atoms, as the window manager keeps them."""
    out = subprocess.run(["xprop", "-name", "Veltano", "_NET_WM_STATE"], capture_output=True, text=True).stdout
    return out.split("=", 1)[1].strip() if "=" in out else ""


class App:
    """One run of the application; the data folder may be shared between runs."""

    def __init__(self, data_home, extra_args=(), log_name="app.log", env=None):
        env = dict(os.environ, XDG_DATA_HOME=data_home, XDG_CACHE_HOME=os.path.join(data_home, "cache"), **(env or {}))
        # Without a runtime folder PulseAudio's client library makes one in /tmp that outlives the run.
        if not env.get("PULSE_RUNTIME_PATH") and not env.get("XDG_RUNTIME_DIR"):
            env["PULSE_RUNTIME_PATH"] = os.path.join(data_home, "pulse-runtime")
        self.data_home = data_home
        self.log = open(os.path.join(data_home, log_name), "a")
        self.driver = Driver(BINARY, ["--automation", *extra_args], env, self.log)
        self.driver.navigate(ENTRY)

    def close(self):
        self.driver.quit()
        self.log.close()
        # The web view's helpers (its web process, GStreamer's plugin scanner) can outlive the
        # application and still write into the data folder; they carry the cache folder the
        # application was given in their environment. One stuck in its media stack lingers for
        # about 10 s, so after a moment what is left is ended, and the folder can go for good.
        for ending in (None, signal.SIGKILL):
            for pid in helpers_of(self.data_home) if ending else ():
                try:
                    os.kill(pid, ending)
                except ProcessLookupError:
                    pass
            deadline = time.monotonic() + 2
            while helpers_of(self.data_home) and time.monotonic() < deadline:
                time.sleep(0.05)


def helpers_of(data_home):
    """The processes started with the application's cache folder under `data_home`."""
    marker = b"XDG_CACHE_HOME=" + os.fsencode(os.path.join(data_home, "cache")) + b"\0"
    found = []
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            with open(f"/proc/{entry}/environ", "rb") as environ:
                if marker in environ.read() + b"\0":
                    found.append(int(entry))
        except OSError:
            continue
    return found


class DesktopApp(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.home = tempfile.mkdtemp(prefix="veltano-e2e-")
        cls.export_path = os.path.join(cls.home, "exports", "Veltano-backup.json")
        os.makedirs(os.path.dirname(cls.export_path))
        cls.app = App(cls.home, [f"--automation-save-path={cls.export_path}"])
        cls.driver = cls.app.driver

    @classmethod
    def tearDownClass(cls):
        cls.app.close()
        shutil.rmtree(cls.home, ignore_errors=True)

    def run_async(self, script, timeout=60):
        result = self.driver.execute_async(BRIDGE + script, timeout=timeout)
        if "error" in result:
            self.fail(f"page error: {result['error']}")
        return result["ok"]

    def invoke(self, command, args):
        """The settled outcome of one invoke: ("ok", value) or ("error", value)."""
        result = self.driver.execute_async(
            BRIDGE + "try { return ['ok', await bridge.invoke(...args)]; } catch (e) { return ['error', e]; }",
            command, args)
        return tuple(result["ok"])

    def test_page_comes_from_the_secure_origin_with_the_policy(self):
        facts = self.run_async("""
            const response = await fetch('index.html');
            const digest = await crypto.subtle.digest('SHA-256', new TextEncoder().encode('abc'));
            const inline = document.createElement('script');
            inline.textContent = 'window.inlineRan = true';
            document.head.append(inline);
            const db = await new Promise((resolve, reject) => {
              const open = indexedDB.open('veltano.e2e', 1);
              open.onsuccess = () => resolve(open.result.name);
              open.onerror = () => reject(String(open.error));
            });
            const audio = new AudioContext();
            await audio.audioWorklet.addModule(URL.createObjectURL(new Blob(
              ["registerProcessor('nothing', class extends AudioWorkletProcessor { process() { return false; } })"],
              {type: 'text/javascript'})));
            await audio.close();
            return {
              href: location.href, origin: location.origin, secure: isSecureContext,
              policy: response.headers.get('content-security-policy'),
              type: response.headers.get('content-type'),
              digest: Array.from(new Uint8Array(digest).slice(0, 4)),
              inlineRan: window.inlineRan === true, db, title: document.title,
            };
        """)
        self.assertEqual(facts["href"], ENTRY)
        self.assertEqual(facts["origin"], "veltano://app")
        self.assertTrue(facts["secure"])
        self.assertEqual(facts["type"], "text/html; charset=utf-8")
        for directive in ["default-src 'self'", "script-src 'self' blob: 'wasm-unsafe-eval'",
                          "style-src 'self' 'unsafe-inline'", "img-src 'self' data: blob:",
                          "worker-src 'self' blob:", "media-src 'self' blob: data:", "object-src 'none'"]:
            self.assertIn(directive, facts["policy"])
        self.assertEqual(facts["digest"], [0xba, 0x78, 0x16, 0xbf])
        self.assertFalse(facts["inlineRan"], "the policy blocks inline scripts")
        self.assertEqual(facts["db"], "veltano.e2e")
        self.assertEqual(facts["title"], "Veltano · Metronome")

    def test_invoke_round_trips(self):
        self.assertEqual(self.invoke("review_info", {}), ("ok", None))
        self.assertEqual(self.invoke("request_review", {}), ("ok", False))
        self.assertEqual(self.invoke("open_support", {"action": "nothing"}), ("ok", False))
        self.assertEqual(self.invoke("open_support", {"action": "rate"}), ("ok", False))
        self.assertEqual(self.invoke("instrument_midi", {"request": {"action": "list"}, "events": None}),
                         ("error", None))
        kind, text = self.invoke("Review_info", {})
        self.assertEqual(kind, "error")
        self.assertIn("Review_info", text)
        kind, text = self.invoke("mini", {"enabled": "true"})
        self.assertEqual(kind, "error")
        self.assertIn("mini", text)
        self.assertIn('"enabled"', text)
        self.assertEqual(self.run_async("return await bridge.version();"), "0.14.4")

    def test_a_command_name_is_matched_whole_and_echoed_cut_short(self):
        begin = {"name": "Veltano-backup.json", "size": 10}
        self.assertEqual(self.invoke("begin_document\u0000anything", begin),
                         ("error", "unknown command: begin_document\u0000anything"))
        kind, transfer = self.invoke("begin_document", begin)
        self.assertEqual(kind, "ok", "the name with a NUL began no transfer")
        self.assertEqual(self.invoke("discard_document", {"id": transfer}), ("ok", None))
        self.assertEqual(self.invoke("x" * 100000, {}), ("error", "unknown command: " + "x" * 40 + "\u2026"))
        # A raw body travels by another route, with the name in the address: one with a NUL does
        # not reach the command either, so the transfer still takes its first chunk afterwards.
        raw = self.run_async("""
            const id = await bridge.invoke('begin_document', {name: 'Veltano-backup.json', size: 3});
            const headers = {'x-veltano-document': String(id), 'x-veltano-offset': '0'};
            const cut = await fetch('__bridge/' + encodeURIComponent('document_chunk\\u0000x'),
              {method: 'POST', body: new Uint8Array(3), headers}).then(() => 'answered', () => 'refused');
            const length = await bridge.invoke('document_chunk', new Uint8Array(3), {headers});
            await bridge.invoke('discard_document', {id});
            return [cut, length];
        """)
        self.assertEqual(raw, ["refused", 3])

    def test_every_command_settles_when_its_arguments_nest_too_deep(self):
        commands = ["mini", "recital", "start_audio", "control_audio", "review_info", "request_review",
                    "open_support", "begin_document", "document_chunk", "discard_document", "save_document",
                    "instrument_midi"]
        outcomes = self.run_async("""
            const nested = (depth) => {
              const top = {};
              let level = top;
              for (let i = 1; i < depth; i++) level = level.x = {};
              return top;
            };
            const settle = (sent) => Promise.race([sent.then((v) => ['ok', v], (e) => ['error', e]),
                                                   new Promise((r) => setTimeout(() => r(['pending']), 10000))]);
            const outcomes = {};
            for (const command of args[0]) {
              // Through the bridge, and handed on to the host past the page's own check.
              const page = await settle(bridge.invoke(command, nested(50000)));
              const host = await settle(relay(command, JSON.stringify(nested(100)))
                .then((text) => { const reply = JSON.parse(text); if ('error' in reply) throw reply.error; }));
              outcomes[command] = [page, host];
            }
            return outcomes;
        """.replace("args[0]", json.dumps(commands)).replace("const outcomes = {};", RELAY + "const outcomes = {};", 1),
            timeout=300)
        for command in commands:
            refusal = ["error", f"command {command}: arguments nest deeper than 64 levels"]
            self.assertEqual(outcomes[command], [refusal, refusal], command)

    def test_oversized_arguments_are_refused_while_a_command_sent_meanwhile_is_answered(self):
        # start_audio with millions of numbers, through the page's bridge and handed straight to its
        # relay, as JSON text or as an object; review_info goes right after each.
        sends = [["bridge", 2_000_000], ["bridge", 20_000_000], ["text", 2_000_000], ["text", 20_000_000],
                 ["object", 2_000_000], ["object", 20_000_000]]
        outcomes = self.run_async(RELAY + """
            const parse = (text) => { const reply = JSON.parse(text); if ('error' in reply) throw reply.error; return reply.ok; };
            const feed = bridge.channel(() => {});
            const outcomes = [];
            for (const [route, count] of args[0]) {
              const request = {run: 1, values: new Array(count).fill(0), seconds: 0, feed};
              const arrived = [];
              const settle = (name, sent) => sent.then((v) => ['ok', v], (e) => ['error', e])
                .then((outcome) => { arrived.push(name); return outcome; });
              const big = settle('big', route === 'bridge' ? bridge.invoke('start_audio', request)
                : relay('start_audio', route === 'text' ? JSON.stringify(request) : request).then(parse));
              const other = settle('other', bridge.invoke('review_info'));
              outcomes.push([await big, await other, arrived]);
            }
            return {outcomes, handler: typeof window.webkit?.messageHandlers?.veltano};
        """.replace("args[0]", json.dumps(sends)), timeout=120)
        self.assertEqual(outcomes["handler"], "undefined", "the page's scripts cannot post to the host themselves")
        too_many = 'command start_audio: invalid argument "values": expected an array of at most 220000 numbers'
        too_long = "command start_audio: arguments are longer than 5504096 characters"
        not_text = "command start_audio: arguments are not JSON text"
        expected = {"bridge": [too_many, too_long], "text": [too_many, too_long], "object": [not_text, not_text]}
        for (route, count), outcome in zip(sends, outcomes["outcomes"]):
            refusal = expected[route][count > 2_000_000]
            self.assertEqual(outcome, [["error", refusal], ["ok", None], ["big", "other"]], f"{count} numbers as {route}")

    def test_channel_delivers_in_order_when_the_host_sends_fast(self):
        result = self.run_async("""
            const seen = [];
            let ended;
            const finished = new Promise((resolve) => { ended = resolve; });
            const channel = bridge.channel((message) => {
              seen.push(message.n);
              if (message.n === 4999) ended();
            });
            const count = await bridge.invoke('automation_channel', {count: 5000, channel});
            await Promise.race([finished, new Promise((resolve) => setTimeout(resolve, 20000))]);
            return {count, seen: seen.length, ordered: seen.every((n, i) => n === i)};
        """)
        self.assertEqual(result, {"count": 5000, "seen": 5000, "ordered": True})

    def test_channel_holds_early_messages_until_the_gap_is_filled(self):
        result = self.run_async("""
            const seen = [];
            const channel = bridge.channel((message) => {
              if (message === 'boom') throw new Error('handler failure');
              seen.push(message);
            });
            const id = Number(channel.slice(channel.lastIndexOf(':') + 1));
            const errors = [];
            window.addEventListener('error', (event) => { event.preventDefault(); errors.push(event.message); });
            const thrown = new Promise((resolve) => window.addEventListener('error', resolve, {once: true}));
            for (const packet of [{index: 2, message: 'c'}, {index: 4, end: true}, {index: 0, message: 'a'},
                                  {index: 1, message: 'boom'}, {index: 3, message: 'd'},
                                  {index: 5, message: 'after the end'}]) {
              bridge.deliver(id, packet);
            }
            await thrown;
            // A second re-throw would be queued behind a task posted now.
            await new Promise((resolve) => setTimeout(resolve, 0));
            return {seen, errors: errors.length};
        """)
        self.assertEqual(result["seen"], ["a", "c", "d"])
        self.assertEqual(result["errors"], 1, "a handler's exception is re-thrown once, asynchronously")

    def test_start_audio_plays_into_the_null_sink_until_a_reload(self):
        result = self.run_async("""
            window.feedPackets = [];
            const feed = bridge.channel((packet) => window.feedPackets.push(packet));
            const answer = await bridge.invoke('start_audio', {run: 41, values: args[0], seconds: 0, feed});
            // Until the feed has brought three steps: more than a second of the click at 120 bpm.
            const steps = () => window.feedPackets.flatMap((p) => p.events).filter((e) => e[0] === 1).length;
            for (const deadline = performance.now() + 10000; steps() < 3 && performance.now() < deadline;)
              await new Promise((resolve) => setTimeout(resolve, 20));
            return {answer, packets: window.feedPackets.length};
        """.replace("args[0]", json.dumps(DEFAULT_PATTERN)))
        self.assertEqual(result["answer"], True)
        self.assertGreater(result["packets"], 0)
        playing_peak, frames = null_sink_peak(1.0)
        self.assertEqual(frames, 48000)
        self.assertGreater(playing_peak, 0.05, "the click reaches the default output")
        feed = self.driver.execute("""
            const packets = window.feedPackets;
            const steps = packets.flatMap((p) => p.events).filter((e) => e[0] === 1);
            return {runs: [...new Set(packets.map((p) => p.run))], keys: Object.keys(packets[0]),
                    steps: steps.length, callbacks: packets[packets.length - 1].callbacks};
        """)
        self.assertEqual(feed["runs"], [41])
        self.assertEqual(feed["keys"], ["run", "position", "latency", "missing", "events", "reason", "callbacks",
                                        "peak", "xruns"])
        self.assertGreaterEqual(feed["steps"], 3, "120 bpm quarters over more than a second")
        self.assertGreater(feed["callbacks"], 0)

        self.driver.refresh()
        self.assertTrue(sink_falls_silent(), "a reload stops native playback")
        silent_peak, _ = null_sink_peak(1.0)
        self.assertLess(silent_peak, 1e-4, "a reload stops native playback")
        self.assertEqual(self.invoke("control_audio", {"run": 41, "control": {"action": "stop"}}), ("ok", False),
                         "the reloaded page finds no session")

    def test_mini_changes_and_restores_size_and_keep_above(self):
        size = "return [innerWidth, innerHeight];"
        self.assertEqual(self.driver.execute(size), [1160, 820])
        self.assertNotIn("ABOVE", window_state())
        self.assertEqual(self.invoke("mini", {"enabled": True}), ("ok", None))
        self.assertEqual(self.invoke("mini", {"enabled": True}), ("ok", None))
        self.assertEqual(self.wait_for(size, [390, 600]), [390, 600])
        self.assertIn("_NET_WM_STATE_ABOVE", window_state())
        self.assertEqual(self.invoke("mini", {"enabled": False}), ("ok", None))
        self.assertEqual(self.wait_for(size, [1160, 820]), [1160, 820])
        self.assertNotIn("ABOVE", window_state())
        self.assertEqual(self.invoke("mini", {"enabled": False}), ("ok", None))

    def test_mini_from_a_maximised_window_maximises_again_on_leaving(self):
        size = "return [innerWidth, innerHeight];"
        self.driver.command("POST", "/window/maximize", {})
        try:
            self.assertEqual(self.wait_for("return innerWidth > 1500;", True), True)
            self.assertIn("MAXIMIZED", window_state())
            self.assertEqual(self.invoke("mini", {"enabled": True}), ("ok", None))
            self.assertEqual(self.wait_for(size, [390, 600]), [390, 600])
            self.assertNotIn("MAXIMIZED", window_state())
            self.assertEqual(self.invoke("mini", {"enabled": False}), ("ok", None))
            self.assertEqual(self.wait_for("return innerWidth > 1500;", True), True)
            self.assertIn("MAXIMIZED", window_state())
            self.assertNotIn("ABOVE", window_state())
        finally:
            self.driver.command("POST", "/window/rect", {"width": 1160, "height": 820})
            self.wait_for(size, [1160, 820])

    def test_recital_enters_and_leaves_full_screen(self):
        size = "return [innerWidth, innerHeight];"
        self.assertEqual(self.invoke("recital", {"enabled": True}), ("ok", None))
        self.assertEqual(self.wait_for(size, [1920, 1080]), [1920, 1080])
        self.assertIn("_NET_WM_STATE_FULLSCREEN", window_state())
        self.assertEqual(self.invoke("recital", {"enabled": False}), ("ok", None))
        self.assertEqual(self.wait_for(size, [1160, 820]), [1160, 820])
        self.assertNotIn("FULLSCREEN", window_state())

    def test_the_window_keeps_its_minimum_size(self):
        size = "return [innerWidth, innerHeight];"
        try:
            self.driver.command("POST", "/window/rect", {"width": 200, "height": 200})
            self.assertEqual(self.wait_for(size, [375, 550]), [375, 550])
        finally:
            self.driver.command("POST", "/window/rect", {"width": 1160, "height": 820})
            self.wait_for(size, [1160, 820])

    def element(self, selector):
        found = self.driver.command("POST", "/element", {"using": "css selector", "value": selector})
        return next(iter(found.values()))

    def click(self, selector):
        self.driver.command("POST", f"/element/{self.element(selector)}/click", {})

    def press(self, key):
        self.driver.command("POST", "/actions", {"actions": [{"type": "key", "id": "keyboard", "actions": [
            {"type": "keyDown", "value": key}, {"type": "keyUp", "value": key}]}]})

    def test_main_screen_renders_and_plays_through_the_native_player(self):
        screen = self.wait_for("""
            const tabs = [...document.querySelectorAll('.tab')].map((tab) => tab.textContent);
            return {start: document.querySelector('.start-stop')?.textContent, tabs,
                    metronome: document.querySelector('.metronome[role=slider]')?.getAttribute('aria-valuenow'),
                    mini: document.querySelector('button[aria-label="Mini (M)"]') !== null, view: document.querySelector('.app')?.dataset.view};
        """, {"start": "Start", "tabs": ["Metronome", "Practice", "Tuner", "History"], "metronome": "120", "mini": True,
              "view": "pendulum"}, seconds=10)
        self.assertEqual(screen["start"], "Start")
        self.assertEqual(screen["tabs"], ["Metronome", "Practice", "Tuner", "History"])
        self.assertTrue(screen["mini"], "the desktop shell offers mini")
        try:
            self.click(".start-stop")
            playing = "return [document.querySelector('.start-stop').textContent, typeof window.veltanoPlayback];"
            self.assertEqual(self.wait_for(playing, ["Stop", "function"], seconds=10), ["Stop", "function"],
                             "the run is carried by the native player's feed")
            peak, _ = null_sink_peak(1.0)
            self.assertGreater(peak, 0.05, "the click reaches the default output")
            self.assertEqual(self.wait_for("return document.querySelectorAll('.lamp[data-playing]').length;", 1), 1)
        finally:
            self.click(".start-stop")
        self.assertEqual(self.wait_for(playing, ["Start", "undefined"]), ["Start", "undefined"])
        self.assertTrue(sink_falls_silent(), "stop silences the native player")
        silent, _ = null_sink_peak(0.5)
        self.assertLess(silent, 1e-4, "stop silences the native player")

    def test_settings_end_with_the_unpackaged_version_line_and_no_review_switch(self):
        self.wait_for("return document.querySelector('.start-stop') !== null;", True, seconds=10)
        self.click('button[aria-label="Settings"]')
        try:
            line = "return document.querySelector('.settings-version')?.textContent ?? null;"
            self.assertEqual(self.wait_for(line, "Veltano 0.14.4 · KESTU · Beta", seconds=10), "Veltano 0.14.4 · KESTU · Beta")
            switches = self.driver.execute(
                "return [...document.querySelectorAll('.settings [role=switch]')].map((s) => s.closest('label').textContent);")
            self.assertEqual(switches, ["Using headphones", "Haptics"])
        finally:
            self.click('.dialog-head button')
        self.assertEqual(self.wait_for("return document.querySelector('.settings') === null;", True), True)

    def test_support_without_a_mail_program_says_so_where_the_user_looks(self):
        handler = subprocess.run(["gio", "mime", "x-scheme-handler/mailto"], capture_output=True, text=True).stdout
        if "No default applications" not in handler:
            self.skipTest("this machine has a mail program: " + handler.strip())
        self.wait_for("return document.querySelector('.start-stop') !== null;", True, seconds=10)
        size = "return [innerWidth, innerHeight];"
        # In the smallest window the buttons sit below the settings' first screen: the user scrolls to them.
        self.driver.command("POST", "/window/rect", {"width": 375, "height": 550})
        self.wait_for(size, [375, 550])
        self.click('button[aria-label="Settings"]')
        try:
            self.wait_for("return document.querySelector('.settings-version')?.textContent ?? '';",
                          "Veltano 0.14.4 · KESTU · Beta", seconds=10)
            self.driver.execute("document.querySelector('.dialog').scrollTo(0, 1e6);")
            self.assertGreater(self.driver.execute("return document.querySelector('.dialog').scrollTop;"), 0)
            for name in ["Send feedback", "Support"]:
                button = self.driver.execute(
                    "return [...document.querySelectorAll('.settings-support button')].findIndex((b) => b.textContent === arguments[0]);", name)
                self.click(f".settings-support button:nth-child({button + 1})")
                shown = """
                    const alert = document.querySelector('.dialog [role=alert]');
                    if (!alert) return null;
                    const box = alert.getBoundingClientRect();
                    const view = document.querySelector('.dialog').getBoundingClientRect();
                    const atPoint = document.elementFromPoint(box.left + box.width / 2, box.top + box.height / 2);
                    return {text: alert.textContent, inView: box.top >= view.top && box.bottom <= view.bottom && box.height > 0,
                            onTop: alert.contains(atPoint)};
                """
                self.assertEqual(self.wait_for(shown, {"text": "No e-mail program opened. Set one up on this computer and try again.",
                                                       "inView": True, "onTop": True}),
                                 {"text": "No e-mail program opened. Set one up on this computer and try again.",
                                  "inView": True, "onTop": True}, name)
                self.wait_for("return document.querySelector('.dialog [role=alert]') === null;", True, seconds=10)
        finally:
            self.click('.dialog-head button')
            self.driver.command("POST", "/window/rect", {"width": 1160, "height": 820})
            self.wait_for(size, [1160, 820])
        self.assertEqual(self.wait_for("return document.querySelector('.settings') === null;", True), True)

    def test_no_resource_is_refused_on_any_screen(self):
        """The page's security policy refuses nothing the interface itself asks for: no line of the
        application's log (where the page's console goes) says so after every tab, the tuner's ♭ and ♯
        among them, the settings and the stage have been drawn."""
        self.wait_for("return document.querySelector('.start-stop') !== null;", True, seconds=10)
        drawn = "return document.fonts.status === 'loaded' && document.querySelector(arguments[0]) !== null;"
        for tab, shown in [("Practice", ".practice"), ("Tuner", ".tuner"), ("History", ".history"), ("Metronome", ".start-stop")]:
            self.click(f'.tab[aria-label="{tab}"]')
            self.assertTrue(wait_for(self.driver, drawn.replace("arguments[0]", repr(shown)), True, seconds=15), tab)
        self.click('button[aria-label="Settings"]')
        self.assertTrue(wait_for(self.driver, drawn.replace("arguments[0]", "'.settings-version'"), True, seconds=15))
        self.click('.dialog-head button')
        self.click('button[aria-label="Stage"]')
        self.assertTrue(wait_for(self.driver, drawn.replace("arguments[0]", "'.stage'"), True, seconds=15))
        # The faces the tuner's signs asked for have loaded, so none of them fell back to another.
        signs = self.driver.execute("""
            const covers = (face, code) => face.unicodeRange.split(',').some((part) => {
              const [from, to] = part.trim().slice(2).split('-').map((hex) => parseInt(hex, 16));
              return code >= from && code <= (to ?? from);
            });
            return [...document.fonts].filter((face) => covers(face, 0x266d) && face.status !== 'unloaded').map((face) => face.status);
        """)
        self.click('button[aria-label="Pendulum"]')
        self.app.log.flush()
        with open(os.path.join(self.home, "app.log"), errors="replace") as log:
            refused = [line.strip()[:160] for line in log if "Refused to" in line]
        self.assertEqual(refused, [])
        self.assertIn("loaded", signs)
        self.assertNotIn("error", signs)

    def test_keys_f_and_m_switch_the_window_modes(self):
        size = "return [innerWidth, innerHeight];"
        view = "return document.querySelector('.app').dataset.view;"
        self.wait_for("return document.querySelector('.start-stop') !== null;", True, seconds=10)
        self.driver.execute("document.activeElement?.blur();")
        self.press("f")
        self.assertEqual(self.wait_for(size, [1920, 1080]), [1920, 1080])
        self.assertIn("_NET_WM_STATE_FULLSCREEN", window_state())
        self.assertEqual(self.driver.execute(view), "recital")
        self.press("f")
        self.assertEqual(self.wait_for(size, [1160, 820]), [1160, 820])
        self.assertNotIn("FULLSCREEN", window_state())
        self.assertEqual(self.driver.execute(view), "pendulum")

        self.driver.execute("document.activeElement?.blur();")
        self.press("m")
        self.assertEqual(self.wait_for(size, [390, 600]), [390, 600])
        self.assertIn("_NET_WM_STATE_ABOVE", window_state())
        mini = self.driver.execute("""
            const leave = document.querySelector('.wing-button');
            return [document.querySelector('.app').dataset.view, 'mini' in document.querySelector('.app').dataset,
                    leave?.textContent, document.activeElement === leave];
        """)
        self.assertEqual(mini, ["stage", True, "Metronome", True])
        self.driver.execute("document.activeElement?.blur();")
        self.press("m")
        self.assertEqual(self.wait_for(size, [1160, 820]), [1160, 820])
        self.assertNotIn("ABOVE", window_state())
        self.assertEqual(self.driver.execute(view), "pendulum")

    def wait_for(self, script, expected, seconds=5):
        deadline = time.monotonic() + seconds
        value = self.driver.execute(script)
        while value != expected and time.monotonic() < deadline:
            time.sleep(0.05)
            value = self.driver.execute(script)
        return value

    def test_document_export_arrives_in_chunks_and_is_saved(self):
        with open(self.export_path, "w") as old:
            old.write("an older backup that must be replaced whole " * 100000)
        result = self.run_async("""
            const size = 2.5 * 1048576;
            const content = new Uint8Array(size);
            for (let i = 0; i < size; i++) content[i] = (i * 7 + (i >> 11)) & 255;
            const name = 'Veltano-backup.json';
            const id = await bridge.invoke('begin_document', {name, size});
            const offsets = [], replies = [];
            for (let offset = 0; offset < size; offset += 1048576) {
              const chunk = content.subarray(offset, Math.min(offset + 1048576, size));
              offsets.push(offset);
              replies.push(await bridge.invoke('document_chunk', chunk, {headers: {
                'x-veltano-document': String(id), 'x-veltano-offset': String(offset)}}));
            }
            await bridge.invoke('save_document', {id});
            let again;
            try { await bridge.invoke('save_document', {id}); } catch (error) { again = error; }
            const digest = new Uint8Array(await crypto.subtle.digest('SHA-256', content));
            return {offsets, replies, again, digest: Array.from(digest, (b) => b.toString(16).padStart(2, '0')).join('')};
        """)
        self.assertEqual(result["offsets"], [0, 1048576, 2097152])
        self.assertEqual(result["replies"], [1048576, 2097152, 2621440])
        self.assertEqual(result["again"], "incomplete")
        with open(self.export_path, "rb") as saved:
            data = saved.read()
        self.assertEqual(len(data), 2621440)
        self.assertEqual(hashlib.sha256(data).hexdigest(), result["digest"])
        self.assertEqual(os.listdir(os.path.dirname(self.export_path)), ["Veltano-backup.json"])

    def test_a_raw_body_larger_than_a_chunk_is_refused_before_the_host_holds_it(self):
        host = next(p for p in children_of(self.app.driver.process.pid) if os.readlink(f"/proc/{p}/exe") == BINARY)

        def peak_resident():
            with open(f"/proc/{host}/status") as status:
                return next(int(line.split()[1]) * 1024 for line in status if line.startswith("VmHWM:"))

        before = peak_resident()
        outcomes = self.run_async("""
            const id = await bridge.invoke('begin_document', {name: 'Veltano-large.json', size: 268435456});
            const headers = {'x-veltano-document': String(id), 'x-veltano-offset': '0'};
            const outcomes = [];
            for (const body of [new Uint8Array(1048577), new Uint8Array(268435456),
                                new Blob([new Uint8Array(268435456)])]) {
              try { outcomes.push(await bridge.invoke('document_chunk', body, {headers})); }
              catch (error) { outcomes.push(error); }
            }
            // A Blob within the bound arrives as its bytes.
            outcomes.push(await bridge.invoke('document_chunk', new Blob([new Uint8Array(1048576)]), {headers}));
            await bridge.invoke('discard_document', {id});
            return outcomes;
        """, timeout=120)
        self.assertEqual(outcomes, ["chunk", "chunk", "chunk", 1048576])
        self.assertLess(peak_resident() - before, 64 * 1048576, "the host never held the refused bodies")

    def test_reload_discards_a_document_transfer(self):
        id_ = self.invoke("begin_document", {"name": "Veltano-pattern.veltano", "size": 10})[1]
        self.driver.refresh()
        outcome = self.driver.execute_async(
            BRIDGE + "try { return await bridge.invoke('document_chunk', new Uint8Array(10), {headers: {"
            "'x-veltano-document': String(args[0]), 'x-veltano-offset': '0'}}); } catch (e) { return 'rejected: ' + e; }",
            id_)
        self.assertEqual(outcome, {"ok": "rejected: id"})


# Sends `size` bytes through the document transfer in 1 MiB chunks and saves them.
EXPORT = """
    const bridge = window.__VELTANO_BRIDGE__;
    window.exportDocument = async (name, size) => {
      const id = await bridge.invoke('begin_document', {name, size});
      const chunk = new Uint8Array(1048576).fill(120);
      for (let offset = 0; offset < size; offset += chunk.length) {
        await bridge.invoke('document_chunk', chunk.subarray(0, Math.min(chunk.length, size - offset)),
                            {headers: {'x-veltano-document': String(id), 'x-veltano-offset': String(offset)}});
      }
      await bridge.invoke('save_document', {id});
    };
"""


class Navigation(unittest.TestCase):
    """The view shows only the interface; links elsewhere go to the desktop's default handler."""

    def setUp(self):
        self.home = tempfile.mkdtemp(prefix="veltano-e2e-navigation-")
        self.opened = os.path.join(self.home, "opened.txt")
        handler = os.path.join(self.home, "open-link")
        with open(handler, "w") as script:
            script.write(f'#!/bin/sh\necho "$1" >> {self.opened}\n')
        os.chmod(handler, 0o755)
        os.makedirs(os.path.join(self.home, "applications"))
        with open(os.path.join(self.home, "applications", "veltano-test-browser.desktop"), "w") as entry:
            entry.write(f"[Desktop Entry]\nType=Application\nName=Test browser\nExec={handler} %u\n"
                        "MimeType=x-scheme-handler/https;\n")
        config = os.path.join(self.home, "config")
        os.makedirs(config)
        with open(os.path.join(config, "mimeapps.list"), "w") as defaults:
            defaults.write("[Default Applications]\nx-scheme-handler/https=veltano-test-browser.desktop\n")
        self.app = App(self.home, env={"XDG_CONFIG_HOME": config})
        self.driver = self.app.driver

    def tearDown(self):
        self.app.close()
        shutil.rmtree(self.home, ignore_errors=True)

    def location(self):
        return self.driver.execute("return [location.href, typeof window.__VELTANO_BRIDGE__];")

    def test_navigations_elsewhere_are_refused(self):
        # A refused navigation never finishes loading: the driver gives up on it after this long.
        self.driver.command("POST", "/timeouts", {"pageLoad": 3000})
        for address in ["data:text/html,<title>elsewhere</title>", "https://example.org/", "about:blank"]:
            try:
                self.driver.navigate(address)
            except Exception:
                pass
            self.assertEqual(self.location(), [ENTRY, "object"], address)
        self.assertFalse(os.path.exists(self.opened), "a navigation the page did not follow as a link opens nothing")

    def test_a_followed_link_opens_in_the_default_handler(self):
        self.driver.execute("""
            const link = document.createElement('a');
            link.id = 'elsewhere';
            link.href = 'https://example.org/help';
            link.textContent = 'help';
            link.style = 'position: fixed; top: 0; left: 0; z-index: 99999; font-size: 40px; background: white';
            document.body.append(link);
        """)
        found = self.driver.command("POST", "/element", {"using": "css selector", "value": "#elsewhere"})
        self.driver.command("POST", f"/element/{next(iter(found.values()))}/click", {})
        deadline = time.monotonic() + 10
        while not os.path.exists(self.opened) and time.monotonic() < deadline:
            time.sleep(0.05)
        with open(self.opened) as opened:
            self.assertEqual(opened.read(), "https://example.org/help\n")
        self.assertEqual(self.location(), [ENTRY, "object"])


class InterruptedExport(unittest.TestCase):
    def kill_an_export(self, home, folder, save):
        """Starts a large export into `folder`, kills the host during the write, and ages what it left
        by ten minutes, as if minutes passed before the next start."""
        first = App(home, [save])
        try:
            first.driver.execute(EXPORT + "window.exportDocument('Veltano-backup.json', 256 * 1048576);")
            deadline = time.monotonic() + 120
            while not os.listdir(folder) and time.monotonic() < deadline:
                time.sleep(0.001)
            process = [p for p in children_of(first.driver.process.pid) if os.readlink(f"/proc/{p}/exe") == BINARY]
            os.kill(process[0], signal.SIGKILL)
        finally:
            first.close()
        left = os.listdir(folder)
        self.assertEqual(len(left), 1)
        self.assertRegex(left[0], r"^\.veltano-[A-Za-z0-9]{6}$", "the kill came during the write")
        stale = time.time() - 600
        os.utime(os.path.join(folder, left[0]), (stale, stale))

    def test_the_next_export_removes_what_a_killed_one_left(self):
        home = tempfile.mkdtemp(prefix="veltano-e2e-killed-")
        folder = os.path.join(home, "exports")
        os.makedirs(folder)
        save = f"--automation-save-path={os.path.join(folder, 'Veltano-backup.json')}"
        try:
            self.kill_an_export(home, folder, save)
            second = App(home, [save])
            try:
                second.driver.execute_async(EXPORT + "await window.exportDocument('Veltano-backup.json', 1000);")
            finally:
                second.close()
            self.assertEqual(os.listdir(folder), ["Veltano-backup.json"])
            self.assertEqual(os.path.getsize(os.path.join(folder, "Veltano-backup.json")), 1000)
        finally:
            shutil.rmtree(home, ignore_errors=True)

    def test_the_next_start_removes_what_a_killed_one_left_in_a_folder_not_exported_to_again(self):
        home = tempfile.mkdtemp(prefix="veltano-e2e-killed-start-")
        folder = os.path.join(home, "exports")
        os.makedirs(folder)
        try:
            self.kill_an_export(home, folder, f"--automation-save-path={os.path.join(folder, 'Veltano-backup.json')}")
            # Nothing is exported this time: the start alone clears the folder.
            second = App(home)
            try:
                deadline = time.monotonic() + 20
                while os.listdir(folder) and time.monotonic() < deadline:
                    time.sleep(0.05)
                self.assertEqual(os.listdir(folder), [])
            finally:
                second.close()
        finally:
            shutil.rmtree(home, ignore_errors=True)


class ClickExport(unittest.TestCase):
    """The rhythm editor's WAV export, rendered in the page and saved through the real save path."""

    def test_editor_wav_export_saves_the_rendered_click(self):
        home = tempfile.mkdtemp(prefix="veltano-e2e-click-")
        path = os.path.join(home, "exports", "Veltano-click.wav")
        os.makedirs(os.path.dirname(path))
        app = App(home, [f"--automation-save-path={path}"])
        try:
            driver = app.driver
            # Muted first: the export still carries the click at the pattern's volume.
            for selector in [".sound-bar button[aria-pressed]", ".sound-bar button[aria-label='Rhythm editor']", ".click-export button"]:
                deadline = time.monotonic() + 10
                while not driver.execute("return document.querySelector(arguments[0]) !== null", selector):
                    self.assertLess(time.monotonic(), deadline, f"{selector} did not appear")
                    time.sleep(0.05)
                found = driver.command("POST", "/element", {"using": "css selector", "value": selector})
                driver.command("POST", f"/element/{next(iter(found.values()))}/click", {})
            # Eight bars of 4/4 at 120 are 16 s: 1.5 MB, two chunks through the bridge.
            size = 44 + 16 * 96000
            deadline = time.monotonic() + 30
            while not (os.path.exists(path) and os.path.getsize(path) == size):
                self.assertLess(time.monotonic(), deadline, "no click.wav was saved")
                time.sleep(0.05)
            with open(path, "rb") as saved:
                data = saved.read()
            self.assertEqual((data[:4], data[8:16], data[36:40]), (b"RIFF", b"WAVEfmt ", b"data"))
            samples = array.array("h", data[44:])
            self.assertGreater(max(abs(x) for x in samples), 10000)
            self.assertEqual(os.listdir(os.path.dirname(path)), ["Veltano-click.wav"])
            self.assertTrue(driver.execute("return JSON.parse(localStorage.getItem('veltano.pattern')).mute"))
            notice = driver.execute("return document.querySelector('[role=alert], .notice')?.textContent ?? ''")
            self.assertNotIn("Could not complete", notice)
        finally:
            app.close()
            shutil.rmtree(home, ignore_errors=True)


class Storage(unittest.TestCase):
    def test_storage_survives_a_restart(self):
        home = tempfile.mkdtemp(prefix="veltano-e2e-storage-")
        try:
            first = App(home)
            first.driver.execute("localStorage.setItem('veltano.probe', 'kept')")
            first.close()
            second = App(home)
            kept = second.driver.execute("return localStorage.getItem('veltano.probe')")
            second.close()
            self.assertEqual(kept, "kept")
        finally:
            shutil.rmtree(home, ignore_errors=True)


def children_of(pid):
    found = []
    for entry in os.listdir("/proc"):
        if entry.isdigit():
            try:
                with open(f"/proc/{entry}/stat") as stat:
                    fields = stat.read().rsplit(")", 1)[1].split()
            except OSError:
                continue
            if int(fields[1]) == pid:
                found.append(int(entry))
    return found


class Lifetime(unittest.TestCase):
    def test_closing_the_window_ends_the_application(self):
        home = tempfile.mkdtemp(prefix="veltano-e2e-close-")
        app = App(home)
        try:
            started = [p for p in children_of(app.driver.process.pid)
                       if os.readlink(f"/proc/{p}/exe") == BINARY]
            self.assertEqual(len(started), 1)
            app.driver.command("DELETE", "/window")
            deadline = time.monotonic() + 10
            while os.path.exists(f"/proc/{started[0]}/exe") and time.monotonic() < deadline:
                time.sleep(0.05)
            self.assertFalse(os.path.exists(f"/proc/{started[0]}/exe"), "the process ended")
        finally:
            app.close()
            shutil.rmtree(home, ignore_errors=True)


class ServeWithoutDisplay(unittest.TestCase):
    def test_serves_the_embedded_interface_on_the_loopback(self):
        import urllib.error
        import urllib.request
        env = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY")}
        server = subprocess.Popen([BINARY, "--serve=0"], env=env, stdout=subprocess.PIPE, text=True)
        try:
            address = server.stdout.readline().split()[-1]
            self.assertRegex(address, r"^http://127\.0\.0\.1:\d+/$")
            with urllib.request.urlopen(address) as page:
                self.assertEqual(page.headers["Content-Type"], "text/html; charset=utf-8")
                self.assertIn("script-src 'self' blob: 'wasm-unsafe-eval'", page.headers["Content-Security-Policy"])
                self.assertIn(b"<title>Veltano</title>", page.read())
            with self.assertRaises(urllib.error.HTTPError) as missing:
                urllib.request.urlopen(address + "no-such-file.js")
            self.assertEqual(missing.exception.code, 404)
        finally:
            server.kill()
            server.wait()
            server.stdout.close()


    def test_idle_connections_are_bounded_and_time_out(self):
        import socket
        import urllib.request
        env = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY")}
        server = subprocess.Popen([BINARY, "--serve=0"], env=env, stdout=subprocess.PIPE, text=True)
        idle = []
        try:
            address = server.stdout.readline().split()[-1]
            port = int(address.rsplit(":", 1)[1].strip("/"))
            threads = lambda: int(next(line.split()[1] for line in open(f"/proc/{server.pid}/status")
                                       if line.startswith("Threads:")))
            before = threads()
            for _ in range(64):
                idle.append(socket.create_connection(("127.0.0.1", port)))
            idle[-1].sendall(b"GET / HTTP/1.1\r\n")  # a request head that never ends
            deadline = time.monotonic() + 10
            while threads() - before < 32 and time.monotonic() < deadline:
                time.sleep(0.01)
            time.sleep(0.5)  # a server without a bound would go on taking connections meanwhile
            self.assertLessEqual(threads() - before, 32, "at most 32 connections are served at once")
            # The server gives up on each idle connection, so all of them end and it serves again.
            for connection in idle:
                connection.settimeout(60)
                self.assertEqual(connection.recv(1), b"", "the server closed the idle connection")
            with urllib.request.urlopen(address, timeout=60) as page:
                self.assertIn(b"<title>Veltano</title>", page.read())
        finally:
            for connection in idle:
                connection.close()
            server.kill()
            server.wait()
            server.stdout.close()


def start_window_manager():
    """Keep-above and maximise are window-manager state: run a real one on the test display."""
    manager = subprocess.Popen(["openbox", "--sm-disable"], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    deadline = time.monotonic() + 10
    while time.monotonic() < deadline:
        probe = subprocess.run(["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"], capture_output=True, text=True)
        if "window id" in probe.stdout:
            return manager
        time.sleep(0.1)
    manager.kill()
    raise RuntimeError("the window manager did not start")


if __name__ == "__main__":
    BINARY = os.path.abspath(sys.argv.pop(1))
    manager = start_window_manager()
    try:
        unittest.main(verbosity=2)
    finally:
        manager.terminate()
        manager.wait()
