// The MIDI service's requests and events as the page exchanges them with whoever owns the ports:
// the desktop host's "instrument_midi", or the browser's own MIDI access.

export type MidiRequest =
  | { readonly action: "ports" }
  | { readonly action: "open"; readonly source: number; readonly target: number }
  | { readonly action: "time"; readonly id: number }
  | { readonly action: "send"; readonly id: number; readonly byte: number; readonly times: readonly number[] }
  | { readonly action: "close"; readonly id: number };

/** One message of a session's events channel; `closed` true ends the session. */
export interface MidiEvent {
  readonly id: number;
  readonly closed: boolean;
  /** Milliseconds on the session's clock. */
  readonly elapsed: number;
  /** status × 65536 + data1 × 256 + data2. */
  readonly word: number;
}

/** One request; `events` is given for "open" only. Rejects when the request failed. */
export type MidiCall = (request: MidiRequest, events: ((event: MidiEvent) => void) | null) => Promise<unknown>;

export interface MidiPort {
  readonly id: number;
  readonly name: string;
}

export interface MidiPorts {
  readonly inputs: readonly MidiPort[];
  readonly outputs: readonly MidiPort[];
  /** The open session's id, or 0. */
  readonly active: number;
  /** Start messages, clock pulses and stop messages sent by the open session's output. */
  readonly sent: readonly [number, number, number];
}

export const clockByte = 0xf8;
export const startByte = 0xfa;
export const stopByte = 0xfc;
