// A setlist program: the real audio controller (the native player in the desktop application, else
// the web host), the setlist controller and the stored presets and pattern, wired as the
// application context wires them. Also reaches the stored records for the restart check.
import { Studio } from "../../src/audio/studio";
import { PracticeSession, type SessionUpdate } from "../../src/session/practiceSession";
import { defaultPattern, type Pattern } from "../../src/model/pattern";
import { SetlistController } from "../../src/app/setlistController";
import { loadPattern, storePattern } from "../../src/storage/currentPattern";
import { loadPresets, storePresets } from "../../src/storage/presets";
import { loadSettings, storeSettings } from "../../src/storage/settings";
import { idleSetlistState } from "../../src/storage/setlistSteps";

const log: unknown[][] = [];
const updates: SessionUpdate[] = [];
let loaded = "";
let stage = false;

const studio: Studio = new Studio({ updates: (update) => session.take(update) });
const session = new PracticeSession(studio, (update) => {
  updates.push(update);
  if (update.type === "song") setlist.songChanged(update.song, update.result);
  if (update.type === "finish") {
    studio.stop();
    setlist.stopped();
    log.push(["finished"]);
  }
});

const setlist = new SetlistController({
  state: () => ({ ...idleSetlistState, presets: loadPresets(), loaded, stage, running: studio.run !== 0 || studio.opening !== 0 }),
  showStage: () => (stage = true),
  openSetlist: () => log.push(["open setlist"]),
  closeDialog: () => {},
  stopSilently: async () => studio.stop(),
  setPattern: (pattern: Pattern) => storePattern(pattern),
  setLoaded: (id) => {
    loaded = id;
    log.push(["loaded", id, loadPattern().bpm]);
  },
  start: (pattern, program) => studio.start(pattern, { program: program ?? null }),
  jump: (entry) => studio.jump(entry),
  notice: (text) => log.push(["notice", text]),
  fail: (error) => log.push(["fail", error.message]),
  recordEntry: (entry) => log.push(["record", entry.id]),
});

// Staging is a press: some web views let an audio context run only after a user gesture.
const button = document.createElement("button");
button.id = "play-setlist";
button.textContent = "Play setlist";
button.addEventListener("click", () => void setlist.stage(0));
document.body.append(button);

declare global {
  interface Window {
    program: { log: unknown[][]; updates: SessionUpdate[]; playing: () => boolean; run: () => number; label: () => string };
    stored: typeof stored;
  }
}
const stored = { defaultPattern, loadSettings, storeSettings, loadPresets, storePresets, loadPattern, storePattern };
window.program = { log, updates, playing: () => setlist.playing, run: () => studio.run, label: () => studio.native?.name ?? "" };
window.stored = stored;
