"""A restore in the real desktop application, cut short by killing all of its processes (the main
process, WebKitWebProcess and WebKitNetworkProcess) at once, at points spread over the restore; the
next start must hold all of the backup's records and presets or none of them.

The test command runs a short version (backup_restore_test.py). The full run, by hand:
  scripts/with-audio-server xvfb-run -a -s "-screen 0 1920x1080x24" \
    python3 ui/e2e/desktop/restore_kill.py build/release/bin/veltano [KILLS [RECORDS [PRESETS]]]
(defaults 50 kills, 60000 records, 300 presets); it prints each kill's outcome and exits 1 when any
left a restore half done.
"""
import os
import shutil
import signal
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
UI = os.path.dirname(os.path.dirname(HERE))
sys.path.insert(0, os.path.join(os.path.dirname(UI), "app", "e2e"))
import desktop_test  # noqa: E402
from desktop_test import App, children_of, wait_for  # noqa: E402

# The backup is made in the page and reaches the restore field as a file the user picked would.
CHOOSE = """
const [records, presets] = arguments;
const hex = (k) => k.toString(16).padStart(12, '0');
const pattern = {bpm: 96, den: 4, groups: [4], unit: 1, div: 1, swing: 50, count: 0, poly: '0:1',
  tracks: [{steps: [2, 1, 1, 1], sound: 0, gain: 0.9}], gap: 0, random: 0, ramp: 0, every: 4, limit: 160, map: [],
  volume: 0.78, mute: false, mode: 'normal', end: 0, score: null, accents: null};
const log = Array.from({length: records}, (_, k) => ({id: 'c0ffee00-0000-4abc-9def-' + hex(k), at: 1767600000000 - k * 1000,
  day: '2026-01-05', instrument: 'Piano', song: '', start: 96, bpm: 96, avg: 96, seconds: 30, bars: 12, score: 80,
  played: 48, miss: 0, extra: 0, early: 0, late: 0, mean: 0, mae: 10, jitter: 12, combo: 48, best: 48, weak: 0,
  weakBar: 0, offsets: [1, -2], goal: false}));
const list = Array.from({length: presets}, (_, k) => ({name: 'Preset ' + k, p: pattern, id: '7d3c1f0e-0000-4e5b-8c2d-' + hex(k)}));
const text = JSON.stringify({version: 1, log, presets: list});
const input = document.querySelector('.settings-backup input[type=file]');
const chosen = new DataTransfer();
chosen.items.add(new File([text], 'Veltano-backup.json', {type: 'application/json'}));
input.files = chosen.files;
input.dispatchEvent(new Event('change', {bubbles: true}));
"""
ALERT = "return document.querySelector('[role=alert]')?.textContent ?? '';"
# Records in the archive's database (without creating it when absent) and presets in local storage,
# polled until they are the whole backup or nothing, or until the time is up.
STORED = """
const [records, presets, seconds] = args;
const count = () => new Promise((resolve) => {
  const open = indexedDB.open('veltano.practice');
  let created = false;
  open.onupgradeneeded = () => { created = true; open.transaction.abort(); };
  open.onerror = () => resolve(created ? 0 : -1);
  open.onsuccess = () => {
    const database = open.result;
    if (!database.objectStoreNames.contains('blocks')) { database.close(); resolve(0); return; }
    let total = 0;
    const cursor = database.transaction('blocks').objectStore('blocks').openCursor();
    cursor.onsuccess = () => {
      if (!cursor.result) { database.close(); resolve(total); return; }
      total += cursor.result.value.length;
      cursor.result.continue();
    };
    cursor.onerror = () => resolve(-1);
  };
});
const deadline = performance.now() + seconds * 1000;
for (;;) {
  const stored = [await count(), JSON.parse(localStorage.getItem('veltano.presets') ?? '[]').length];
  const whole = stored[0] === records && stored[1] === presets;
  if (whole || (stored[0] === 0 && stored[1] === 0) || performance.now() > deadline) return stored;
  await new Promise((resolve) => setTimeout(resolve, 100));
}
"""


def open_settings(driver):
    wait_for(driver, "return document.querySelector(\"header button[aria-label='Settings']\") !== null;", True, 30)
    driver.execute("document.querySelector(\"header button[aria-label='Settings']\").click();")
    return wait_for(driver, "return document.querySelector('.settings-backup input[type=file]') !== null;", True, 30)


def application_processes(app):
    """The application's main process (WebKitWebDriver's child) and all of its descendants."""
    found = []
    pending = [p for p in children_of(app.driver.process.pid)
               if os.path.basename(os.readlink(f"/proc/{p}/exe")) == os.path.basename(desktop_test.BINARY)]
    while pending:
        pid = pending.pop()
        found.append(pid)
        pending.extend(children_of(pid))
    return found


def kill_all(pids):
    """Stops every process first, so none goes on after another died, then kills them."""
    for sig in (signal.SIGSTOP, signal.SIGKILL):
        for pid in pids:
            try:
                os.kill(pid, sig)
            except ProcessLookupError:
                pass


def names_of(pids):
    names = []
    for pid in pids:
        try:
            with open(f"/proc/{pid}/comm") as comm:
                names.append(comm.read().strip())
        except OSError:
            pass
    return names


def timed_restore(records, presets):
    """Seconds from choosing the file to the restore's "✓", in a fresh home."""
    home = tempfile.mkdtemp(prefix="veltano-restore-timing-")
    try:
        app = App(home)
        try:
            if not open_settings(app.driver):
                raise AssertionError("the settings did not open")
            started = time.monotonic()
            app.driver.execute(CHOOSE, records, presets)
            if wait_for(app.driver, ALERT, "✓", 300) != "✓":
                raise AssertionError("the restore did not finish")
            return time.monotonic() - started
        finally:
            app.close()
    finally:
        shutil.rmtree(home, ignore_errors=True)


def killed_restore(delay, records, presets):
    """Kills the whole application `delay` seconds after the file is chosen; what the next start holds,
    and the names of the processes killed."""
    home = tempfile.mkdtemp(prefix="veltano-restore-kill-")
    try:
        app = App(home)
        try:
            if not open_settings(app.driver):
                raise AssertionError("the settings did not open")
            app.driver.execute(CHOOSE, records, presets)
            time.sleep(delay)  # the point of the kill, not a wait for a condition
            pids = application_processes(app)
            killed = names_of(pids)
            kill_all(pids)
        finally:
            app.close()
        again = App(home)
        try:
            wait_for(again.driver, "return document.querySelector('.start-stop') !== null;", True, 30)
            stored = again.driver.execute_async(STORED, records, presets, 30, timeout=90)["ok"]
        finally:
            again.close()
        return stored, killed
    finally:
        shutil.rmtree(home, ignore_errors=True)


def run(kills, records, presets, report=print):
    """Kills spread evenly from the choice of the file to a little past the restore's end; the
    outcomes as (delay, records, presets, whole or nothing)."""
    duration = timed_restore(records, presets)
    report(f"restore of {records} records and {presets} presets: {duration:.2f} s to its notice")
    span = duration * 1.25
    outcomes = []
    for k in range(kills):
        delay = span * (k + 0.5) / kills
        (stored_records, stored_presets), killed = killed_restore(delay, records, presets)
        sound = (stored_records, stored_presets) in [(0, 0), (records, presets)]
        outcomes.append((delay, stored_records, stored_presets, sound))
        report(f"kill {k + 1:2d} at {delay:5.3f} s ({', '.join(sorted(set(killed)))}): "
               f"{stored_records} records, {stored_presets} presets{'' if sound else '  HALF RESTORED'}")
    return outcomes


if __name__ == "__main__":
    desktop_test.BINARY = os.path.abspath(sys.argv.pop(1))
    numbers = [int(value) for value in sys.argv[1:]]
    kills, records, presets = (numbers + [50, 60000, 300][len(numbers):])[:3]
    results = run(kills, records, presets)
    whole = sum(1 for _, r, _, sound in results if sound and r > 0)
    half = sum(1 for *_, sound in results if not sound)
    print(f"{len(results)} kills: {whole} whole, {len(results) - whole - half} nothing, {half} half restored")
    sys.exit(1 if half else 0)
