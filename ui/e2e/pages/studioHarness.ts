// The audio controller in a page without the desktop bridge: every run plays on the web host. Its
// news is graded by a practice session, as in the application.
import { loadEngine } from "../../src/audio/engineLoader";
import { Studio } from "../../src/audio/studio";
import { WebHost } from "../../src/audio/webHost";
import { ownClickService, storeClick } from "../../src/files/ownClicks";
import { defaultPattern, type Pattern } from "../../src/model/pattern";
import { PracticeSession, type SessionUpdate } from "../../src/session/practiceSession";

let context: AudioContext | null = null;
const updates: SessionUpdate[] = [];
const studio: Studio = new Studio({
  updates: (update) => session.take(update),
  web: new WebHost({ createContext: () => (context = new AudioContext({ latencyHint: "interactive" })) }),
  services: { ownClick: ownClickService(async () => (await loadEngine()).module) },
});
const session = new PracticeSession(studio, (update) => updates.push(update));

const harness = {
  updates,
  /**
   * Starts the default pattern with `fields` changed, or a setlist of `songs` one-bar copies of it;
   * resolves to the start's result or its error.
   */
  async start(fields: Partial<Pattern> = {}, offset = 0, songs = 0): Promise<boolean | string> {
    const pattern = { ...defaultPattern(), ...fields };
    const program = songs > 0 ? Array.from({ length: songs }, () => ({ ...pattern, end: 1 })) : null;
    return studio.start(pattern, { offset, program }).catch((error: Error) => error.message);
  },
  /** What the page's start button starts; its outcome lands in `pressed`. */
  next: [{}, 0, 0] as [Partial<Pattern>, number, number],
  pressed: null as boolean | string | null,
  /** A start whose backing track has no channels, which the processor fails on. */
  startFaulty: () =>
    studio.start(defaultPattern(), { backing: { channels: [], frames: 128, repeat: true, level: 1, click: 1 } }),
  change(fields: Partial<Pattern>) {
    studio.change({ ...defaultPattern(), ...fields });
  },
  stop() {
    studio.stop();
  },
  now: () => studio.now(),
  run: () => studio.run,
  /** The audio path's label while a native run plays. */
  label: () => studio.native?.name ?? "",
  contextState: () => context?.state ?? "none",
  /** Keeps an own click text in the page's score database; resolves to its key. */
  storeClick: (text: string) => storeClick(text),
};

// A press is a user gesture: some web views let an audio context run only after one.
const button = document.createElement("button");
button.id = "start";
button.textContent = "Start";
button.addEventListener("click", () => {
  harness.pressed = null;
  void harness.start(...harness.next).then((outcome) => (harness.pressed = outcome));
});
document.body.append(button);

declare global {
  interface Window {
    studio: typeof harness;
  }
}
window.studio = harness;
