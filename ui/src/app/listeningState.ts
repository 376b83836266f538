// What the screens show of listening: the microphone's mode, the last input level and the tempo
// estimate of notes played before a run.
export interface ListeningState {
  /** 0 off, 1 onset analysis, 2 pitch frames. */
  readonly mic: number;
  /** The last block RMS the processor reported. */
  readonly level: number;
  /** The tempo of the notes played before a run; null for none. */
  readonly estimate: number | null;
}

export const quietListening: ListeningState = { mic: 0, level: 0, estimate: null };

export type ListeningChange =
  | { readonly type: "mic"; readonly mode: number }
  | { readonly type: "level"; readonly rms: number }
  | { readonly type: "estimate"; readonly bpm: number | null };

export function listeningReducer(state: ListeningState, change: ListeningChange): ListeningState {
  switch (change.type) {
    case "mic":
      return change.mode === state.mic ? state : { ...state, mic: change.mode, level: 0 };
    case "level":
      return { ...state, level: change.rms };
    case "estimate":
      // A zero estimate clears it.
      return { ...state, estimate: change.bpm || null };
  }
}
