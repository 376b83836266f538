// What the tuner tab shows besides the detected pitch: the chosen tuning and string, kept for the
// page's life only.

export interface TunerState {
  /** Index into the tunings; Guitar first. */
  readonly tuning: number;
  /** The chosen string, from 1; 0 is "Auto" (the nearest semitone). */
  readonly string: number;
}

export const initialTuner: TunerState = { tuning: 0, string: 0 };

export type TunerChange = { readonly type: "tuning"; readonly tuning: number } | { readonly type: "string"; readonly string: number };

export function tunerReducer(state: TunerState, change: TunerChange): TunerState {
  switch (change.type) {
    case "tuning":
      // Another tuning has other strings: back to "Auto".
      return change.tuning === state.tuning ? state : { tuning: change.tuning, string: 0 };
    case "string":
      return { ...state, string: change.string };
  }
}
