// What the screen does with a pedal, a MIDI transport message, a program change or a clock tempo.
import { roundTempo } from "../model/pattern";

export type ExternalEvent =
  | { readonly kind: "pedal"; readonly action: "start" | "stop" | "next" | "previous" }
  | { readonly kind: "midiStart" }
  | { readonly kind: "midiStop" }
  | { readonly kind: "program"; readonly number: number }
  | { readonly kind: "clockTempo"; readonly bpm: number };

export interface ExternalState {
  readonly view: string;
  readonly dialog: boolean;
  /** Running or starting. */
  readonly playing: boolean;
  readonly bpm: number;
}

export type ExternalAction =
  | { readonly do: "start"; readonly followClock: boolean }
  | { readonly do: "stop" }
  | { readonly do: "shift"; readonly n: number }
  | { readonly do: "select"; readonly index: number }
  | { readonly do: "tempo"; readonly bpm: number };

export function externalAction(event: ExternalEvent, state: ExternalState): ExternalAction | null {
  const stage = state.view === "stage" && !state.dialog;
  switch (event.kind) {
    case "pedal":
      if (event.action === "stop") return { do: "stop" };
      if (!stage) return null;
      if (event.action === "start") return state.playing ? null : { do: "start", followClock: false };
      return { do: "shift", n: event.action === "next" ? 1 : -1 };
    case "midiStart":
      return state.dialog || state.playing ? null : { do: "start", followClock: true };
    case "midiStop":
      return { do: "stop" };
    case "program":
      return { do: "select", index: event.number };
    case "clockTempo":
      return Math.abs(event.bpm - state.bpm) > 0.5 ? { do: "tempo", bpm: roundTempo(event.bpm) } : null;
  }
}
