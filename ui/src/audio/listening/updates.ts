// The listening room's notifications to the application.
import type { PedalAction } from "./midiInput";

export type ListeningUpdate =
  /** A played note on the player's clock, for grading. */
  | { readonly type: "note"; readonly time: number; readonly source: NoteSource }
  | { readonly type: "level"; readonly rms: number }
  | { readonly type: "pitch"; readonly hz: number }
  /** The tempo of the notes played before a run; null when they give none, 0 when cleared. */
  | { readonly type: "estimate"; readonly bpm: number | null }
  /** A calibration measured the round trip; the offset now in force, in seconds. */
  | { readonly type: "calibrated"; readonly offset: number }
  | { readonly type: "device" }
  | { readonly type: "pedal"; readonly action: PedalAction }
  | { readonly type: "clock"; readonly bpm: number }
  | { readonly type: "transport"; readonly start: boolean }
  | { readonly type: "preset"; readonly program: number };

export type NoteSource = "mic" | "tap" | "MIDI";
