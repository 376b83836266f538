// The audio controller in a page without the desktop bridge: every run plays on the web host.
import { Studio, type StudioUpdate } from "../../src/audio/studio";
import { WebHost } from "../../src/audio/webHost";
import { defaultPattern, type Pattern } from "../../src/model/pattern";

let context: AudioContext | null = null;
const updates: StudioUpdate[] = [];
const studio = new Studio({
  updates: (update) => updates.push(update),
  web: new WebHost({ createContext: () => (context = new AudioContext({ latencyHint: "interactive" })) }),
});

const harness = {
  updates,
  /** Starts the default pattern with `fields` changed; resolves to the start's result or its error. */
  async start(fields: Partial<Pattern> = {}, offset = 0): Promise<boolean | string> {
    return studio.start({ ...defaultPattern(), ...fields }, { offset }).catch((error: Error) => error.message);
  },
  change(fields: Partial<Pattern>) {
    studio.change({ ...defaultPattern(), ...fields });
  },
  stop() {
    studio.stop();
  },
  now: () => studio.now(),
  run: () => studio.run,
  contextState: () => context?.state ?? "none",
};

declare global {
  interface Window {
    studio: typeof harness;
  }
}
window.studio = harness;
