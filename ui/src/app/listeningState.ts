// What the screens show of listening: the microphone's mode, the last input level and detected
// pitch, the tempo estimate of notes played before a run, and the latency calibration's probe.

/** The calibration dialog's state: empty while closed. */
export type Probe = "" | "ready" | "listening" | "done" | "failed" | "permission" | "device";

export interface ListeningState {
  /** 0 off, 1 onset analysis, 2 pitch frames. */
  readonly mic: number;
  /** The last block RMS the processor reported. */
  readonly level: number;
  /** The frequency of the last pitch frame in Hz, 0 for none. */
  readonly pitch: number;
  /** The tempo of the notes played before a run; null for none. */
  readonly estimate: number | null;
  readonly probe: Probe;
  /** The calibration's switch: keep the microphone on for practice once done. */
  readonly keep: boolean;
  /** Consistent echo delays counted by the calibration so far. */
  readonly counted: number;
  /** The measured round trip in seconds, null when nothing is measured. */
  readonly measured: number | null;
  /** The open MIDI connection's ports (0 for none), null while none is open. */
  readonly midi: MidiLink | null;
}

export interface MidiLink {
  readonly source: number;
  readonly target: number;
}

export const quietListening: ListeningState = { mic: 0, level: 0, pitch: 0, estimate: null, probe: "", keep: false, counted: 0, measured: null, midi: null };

export type ListeningChange =
  | { readonly type: "mic"; readonly mode: number }
  | { readonly type: "probe"; readonly probe: Probe }
  | { readonly type: "keep"; readonly keep: boolean }
  | { readonly type: "counted"; readonly counted: number }
  | { readonly type: "measured"; readonly seconds: number | null }
  | { readonly type: "level"; readonly rms: number }
  | { readonly type: "pitch"; readonly hz: number }
  | { readonly type: "estimate"; readonly bpm: number | null }
  | { readonly type: "midi"; readonly midi: MidiLink | null };

export function listeningReducer(state: ListeningState, change: ListeningChange): ListeningState {
  switch (change.type) {
    case "mic":
      // Level and pitch start afresh whenever listening starts or stops.
      return change.mode === state.mic ? state : { ...state, mic: change.mode, level: 0, pitch: 0 };
    case "level":
      return { ...state, level: change.rms };
    case "pitch":
      return { ...state, pitch: change.hz };
    case "estimate":
      // A zero estimate clears it.
      return { ...state, estimate: change.bpm || null };
    case "probe":
      return { ...state, probe: change.probe, counted: change.probe === "listening" ? 0 : state.counted };
    case "keep":
      return { ...state, keep: change.keep };
    case "counted":
      return { ...state, counted: change.counted };
    case "measured":
      return { ...state, measured: change.seconds };
    case "midi":
      return { ...state, midi: change.midi };
  }
}
