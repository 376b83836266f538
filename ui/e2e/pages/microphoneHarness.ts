// The application without its screens, for microphone tests in a real web view: its audio
// controller (the native player where the desktop shell's bridge is in the page), its listening room,
// calibration and practice runs. Every processor message the room handles is kept with the ticket in force, the
// shift that put it on the player's clock and the note it became; every beat is kept; and what the microphone delivered is
// recorded beside the processor, on the same render quanta, so that a test can find each click's
// first sample on the context clock without the onset picker.
import { createApplication } from "../../src/app/application";
import { browserSetup } from "../../src/main/browserSetup";
import { Studio, type StudioUpdate } from "../../src/audio/studio";
import { WebHost } from "../../src/audio/webHost";
import type { Instrument } from "../../src/model/instruments";
import { inputRecorder, type RecordedInput } from "./inputRecorder";

let context: AudioContext | null = null;
let recorder: RecordedInput | null = null;
const updates: StudioUpdate[] = [];

interface Heard {
  readonly message: number[];
  /** The room's ticket when the message arrived. */
  readonly ticket: number;
  /** Seconds from the context's clock to the player's, as the room applied them. */
  readonly shift: number;
  /** The note the message became, with the round trip the room took off it. */
  note?: { readonly time: number; readonly offset: number };
}
const heard: Heard[] = [];
/** The message the room is handling now. */
let handling: Heard | null = null;

// The microphone's source node also feeds the recorder.
const RealSource = MediaStreamAudioSourceNode;
window.MediaStreamAudioSourceNode = class extends RealSource {
  constructor(audio: AudioContext, options: MediaStreamAudioSourceOptions) {
    super(audio, options);
    recorder?.listen(this);
  }
};

const setup = browserSetup();
const app = createApplication({
  ...setup,
  document: null,
  studio: (notify) =>
    new Studio({
      updates: (update) => {
        if (handling && update.type === "note") handling.note = { time: update.time, offset: room.offset };
        updates.push(update);
        notify(update);
      },
      web: new WebHost({
        createContext: () => {
          context = new AudioContext({ latencyHint: "interactive" });
          recorder = inputRecorder(context);
          return context;
        },
      }),
    }),
});

const room = app.studio.listening;
const input = room.input.bind(room);
room.input = (message, shift) => {
  if (message.length === 4096) return input(message, shift);
  handling = { message: Array.from(message), ticket: room.ticket, shift };
  heard.push(handling);
  input(message, shift);
  handling = null;
};

// Both open audio from a press: a web view may let an audio context run only after a user gesture.
for (const [id, press] of [
  ["listen", () => void room.setMic(1, app.state().settings.instrument)],
  ["calibrate", () => void app.act.calibrate()],
] as const) {
  const button = document.createElement("button");
  button.id = id;
  button.textContent = id;
  button.addEventListener("click", press);
  document.body.append(button);
}

const harness = {
  updates,
  heard,
  /** The practice instrument of the settings, which the room analyses. */
  setInstrument: (instrument: Instrument) => app.act.setSettings({ instrument }),
  /** The calibration's switch: the microphone stays open for practice once it is done. */
  keepListening: (keep: boolean) => app.act.setCalibrationKeep(keep),
  listen: () => room.listen,
  ticket: () => room.ticket,
  probe: () => app.state().listening.probe,
  measured: () => room.measured,
  /** The accepted echo delays of the calibration, seconds on the player's clock. */
  delays: () => [...room.reference.delays],
  rate: () => context?.sampleRate ?? 0,
  /** Context times of the first sample of every sound the microphone delivered. */
  soundStarts: () => recorder?.soundStarts() ?? [],
  /** Context frames of the quanta that the capture path of the open microphone copied. */
  copies: () => recorder?.copies() ?? [],
  /** A practice run of the current pattern at `bpm`, its taps, its end, and the record it left. */
  practise: (bpm: number) => app.act.start({ ...app.state().patterns.pattern, bpm }),
  tap: () => app.act.gradeTap(),
  stop: () => app.act.stop(),
  result: () => app.state().practice.result,
  /** The native player reported lost events or output underruns in the last run. */
  dropped: () => app.studio.dropped,
  /** The archive's records, newest first. */
  stored: () => app.archive.snapshot(),
};

declare global {
  interface Window {
    microphone: typeof harness;
  }
}
window.microphone = harness;
