// The audio controller's listening room in a page on the web host: every processor message that
// reaches the room is kept, with the ticket in force when it arrived.
import { Studio, type StudioUpdate } from "../../src/audio/studio";
import { WebHost } from "../../src/audio/webHost";
import type { Instrument } from "../../src/model/instruments";

let context: AudioContext | null = null;
const updates: StudioUpdate[] = [];
const studio = new Studio({
  updates: (update) => updates.push(update),
  web: new WebHost({ createContext: () => (context = new AudioContext({ latencyHint: "interactive" })) }),
});

interface Heard {
  readonly message: number[];
  /** The room's ticket when the message arrived. */
  readonly ticket: number;
  /** The context's time when it arrived. */
  readonly arrived: number;
}

const heard: Heard[] = [];
const room = studio.listening;
const input = room.input.bind(room);
room.input = (message, shift) => {
  if (message.length !== 4096) heard.push({ message: Array.from(message), ticket: room.ticket, arrived: context?.currentTime ?? 0 });
  input(message, shift);
};

const harness = {
  updates,
  heard,
  /** setMic's outcome, or the error's name. */
  setMic: (mode: number, instrument: Instrument = "Piano") => room.setMic(mode, instrument).catch((error: Error) => error.name),
  selectInstrument: (instrument: Instrument) => room.selectInstrument(instrument),
  ticket: () => room.ticket,
  listen: () => room.listen,
  requesting: () => room.requesting,
  rate: () => context?.sampleRate ?? 0,
};

declare global {
  interface Window {
    listening: typeof harness;
  }
}
window.listening = harness;
