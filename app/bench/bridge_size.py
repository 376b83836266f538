"""Prints what oversized command arguments cost: "start_audio" with millions of numbers, through
the page's bridge and handed straight to the bridge's relay (as JSON text and as an object), the
way any script of the page could, with "review_info" sent right after each. For every case, in a fresh application: the
big call's answer and how long it took, the other call's answer time, the host event loop's
longest stall (the longest a WebDriver window query, which the host answers on its loop, waited
while the calls were out) and the peak resident memory of the host and of its web process.
Needs a display and an audio server:
scripts/with-audio-server xvfb-run -a python3 app/bench/bridge_size.py build/release/bin/veltano [ROUTE:COUNT ...]
"""
import json
import os
import shutil
import sys
import tempfile
import threading
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))), "e2e"))
from desktop_test import RELAY  # noqa: E402
from webdriver import Driver  # noqa: E402

CASES = ["bridge:2e5", "bridge:2e6", "text:2e6", "object:2e6", "bridge:8e6", "text:8e6", "object:8e6",
         "bridge:2e7", "text:2e7", "object:2e7"]
WAIT = 60  # seconds to wait for an answer

SCRIPT = RELAY + """
const bridge = window.__VELTANO_BRIDGE__;
const [route, count, wait] = args;
const request = {run: 1, values: new Array(count).fill(0), seconds: 0, feed: bridge.channel(() => {})};
const parse = (text) => { const reply = JSON.parse(text); if ('error' in reply) throw reply.error; return reply.ok; };
const began = performance.now();
const settle = (sent, from) => sent.then((v) => ['ok', v, performance.now() - from],
                                         (e) => ['error', String(e), performance.now() - from]);
const big = settle(route === 'bridge' ? bridge.invoke('start_audio', request)
  : relay('start_audio', route === 'text' ? JSON.stringify(request) : request).then(parse), began);
const other = settle(bridge.invoke('review_info'), performance.now());
const late = new Promise((resolve) => setTimeout(() => resolve(['none', null, wait * 1000]), wait * 1000));
return await Promise.all([Promise.race([big, late]), Promise.race([other, late])]);
"""


def children(pid):
    found = []
    for entry in filter(str.isdigit, os.listdir("/proc")):
        try:
            with open(f"/proc/{entry}/stat") as stat:
                if int(stat.read().rsplit(")", 1)[1].split()[1]) == pid:
                    found.append(int(entry))
        except OSError:
            pass
    return found


def peak_mb(pid):
    try:
        with open(f"/proc/{pid}/status") as status:
            return next(int(line.split()[1]) // 1024 for line in status if line.startswith("VmHWM"))
    except (OSError, StopIteration):
        return None


def command_line(pid):
    try:
        with open(f"/proc/{pid}/cmdline", "rb") as line:
            return line.read().decode(errors="replace")
    except OSError:
        return ""


def wait_for_processes(driver):
    """The host (the driver's child) and its web process."""
    deadline = time.monotonic() + 20
    while time.monotonic() < deadline:
        hosts = children(driver.process.pid)
        webs = [pid for pid in children(hosts[0]) if "WebKitWebProcess" in command_line(pid)] if hosts else []
        if webs:
            return hosts[0], webs[0]
        time.sleep(0.1)
    raise RuntimeError("no host or web process")


def run(binary, route, count):
    home = tempfile.mkdtemp(prefix="veltano-bridge-size-")
    env = dict(os.environ, XDG_DATA_HOME=home, XDG_CACHE_HOME=os.path.join(home, "cache"))
    if not env.get("PULSE_RUNTIME_PATH") and not env.get("XDG_RUNTIME_DIR"):
        env["PULSE_RUNTIME_PATH"] = os.path.join(home, "pulse-runtime")
    with open(os.path.join(home, "app.log"), "w") as log:
        driver = Driver(binary, ["--automation"], env, log)
        try:
            driver.navigate("veltano://app/index.html")
            host, web = wait_for_processes(driver)
            driver.execute_async("await new Promise((resolve) => setTimeout(resolve, 500));")
            stalls = []
            done = threading.Event()

            def probe():
                while not done.is_set():
                    asked = time.monotonic()
                    driver.command("GET", "/window/rect")
                    stalls.append(time.monotonic() - asked)
                    time.sleep(0.01)

            prober = threading.Thread(target=probe)
            prober.start()
            try:
                answer = driver.execute_async(SCRIPT, route, count, WAIT, timeout=WAIT + 30)
            except Exception as error:  # the web process restarted under the call
                answer = {"error": str(error)[:80]}
            done.set()
            prober.join()
            if "ok" in answer:
                (kind, value, took), (_, _, other) = answer["ok"]
                outcome = f"{kind} {json.dumps(value)[:90]} in {took:.0f} ms; review_info in {other:.0f} ms"
            else:
                outcome = f"no answer ({answer['error']})"
            print(f"bridge size: {route} {count:>10,} numbers: {outcome}; host loop stalled at most "
                  f"{max(stalls) * 1000:.0f} ms; peak memory host {peak_mb(host)} MB, web {peak_mb(web)} MB",
                  flush=True)
        finally:
            driver.quit()
    shutil.rmtree(home, ignore_errors=True)


def main():
    binary = os.path.abspath(sys.argv[1])
    for case in sys.argv[2:] or CASES:
        route, count = case.split(":")
        run(binary, route, int(float(count)))


if __name__ == "__main__":
    main()
