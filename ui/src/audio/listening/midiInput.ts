// A MIDI instrument and foot controller as practice inputs: note-ons are played notes, control
// changes on the four pedal numbers are actions, and clock, transport and program messages steer
// the metronome. Works over any MIDI access object (the browser's or the desktop host's).
import { roundTempo } from "../../model/tempo";

export type PedalAction = "start" | "stop" | "next" | "previous";

/** Controller numbers of the four pedal actions. */
export interface Pedals {
  readonly start: number;
  readonly stop: number;
  readonly next: number;
  readonly previous: number;
}

export const defaultPedals: Pedals = { start: 80, stop: 81, next: 82, previous: 83 };

export interface MidiMessageLike {
  readonly data: ArrayLike<number> | null;
  readonly timeStamp: number;
}

export interface MidiInputLike {
  onmidimessage: ((event: MidiMessageLike) => void) | null;
}

export interface MidiOutputLike {
  send(data: number[], timestamp?: number): void;
}

/** The part of a MIDI access object used here: its inputs and outputs as maps. */
export interface MidiAccessLike {
  readonly inputs: { values(): Iterable<MidiInputLike> };
  readonly outputs: { values(): Iterable<MidiOutputLike> };
}

export interface MidiHandlers {
  /** A note-on with its timestamp (performance-clock milliseconds). */
  note(timestamp: number): void;
  pedal(action: PedalAction): void;
  /** The tempo of the incoming MIDI clock. */
  clock(bpm: number): void;
  transport(start: boolean): void;
  preset(program: number): void;
}

const clocksPerMeasure = 25;
const clockPause = 300;
const pressed = 64;

export class MidiInput {
  private inputs: MidiInputLike[] = [];
  private readonly held = new Set<number>();
  private clocks: number[] = [];
  /** Where MIDI clock goes out, when the access has an output. */
  output: MidiOutputLike | null = null;

  constructor(private readonly handlers: MidiHandlers) {}

  /** Handles every input of `access`; false (nothing attached) when it has neither input nor output. */
  attach(access: MidiAccessLike, pedals: Pedals = defaultPedals): boolean {
    this.detach();
    const inputs = [...access.inputs.values()];
    const output = [...access.outputs.values()][0] ?? null;
    if (inputs.length === 0 && !output) return false;
    this.output = output;
    this.inputs = inputs;
    for (const input of inputs) input.onmidimessage = (event) => this.message(event, pedals);
    return true;
  }

  detach(): void {
    for (const input of this.inputs) input.onmidimessage = null;
    this.inputs = [];
    this.output = null;
    this.held.clear();
    this.clocks = [];
  }

  private message(event: MidiMessageLike, pedals: Pedals): void {
    const data = event.data;
    if (!data || data.length === 0) return;
    const status = data[0] as number;
    const first = data[1] ?? 0;
    const second = data[2] ?? 0;
    const kind = status & 0xf0;
    if (kind === 0xb0) this.pedal(status & 0x0f, first, second, pedals);
    else if (kind === 0x90 && second > 0) this.handlers.note(event.timeStamp);
    else if (status === 0xf8) this.clock(event.timeStamp);
    else if (status === 0xfa) this.handlers.transport(true);
    else if (status === 0xfc) this.handlers.transport(false);
    else if (kind === 0xc0) this.handlers.preset(first);
  }

  // A pedal fires once per press, however often the controller repeats its value.
  private pedal(channel: number, controller: number, value: number, pedals: Pedals): void {
    const action = (Object.keys(pedals) as PedalAction[]).find((name) => pedals[name] === controller);
    if (!action) return;
    const key = 16 * controller + channel;
    if (value < pressed) {
      this.held.delete(key);
      return;
    }
    if (this.held.has(key)) return;
    this.held.add(key);
    this.handlers.pedal(action);
  }

  private clock(timestamp: number): void {
    if (!Number.isFinite(timestamp)) return;
    const last = this.clocks.at(-1);
    if (last !== undefined && (timestamp <= last || timestamp - last > clockPause)) this.clocks = [];
    this.clocks.push(timestamp);
    if (this.clocks.length < clocksPerMeasure) return;
    const first = this.clocks[0] as number;
    this.handlers.clock(roundTempo(60000 / (timestamp - first)));
    this.clocks = [timestamp];
  }
}
