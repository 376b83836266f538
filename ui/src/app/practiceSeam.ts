// Where the practice side plugs into the application: the activities that hold other operations
// back, the taps it grades and the graded hit it shows. Its issues fill these; until then no
// activity runs and no tap is graded.
import type { Hit } from "../screens/metro/analysis";

export interface PracticeState {
  /** A guided routine runs. */
  readonly routine: boolean;
  /** A latency calibration runs. */
  readonly calibrating: boolean;
  /** A practice assignment runs. */
  readonly assignment: boolean;
  /** Ensemble pairing is in progress. */
  readonly pairing: boolean;
  /** A backing track is being prepared. */
  readonly preparing: boolean;
  /** The last graded tap, shown on the tap pad; stopping clears it. */
  readonly hit: Hit | null;
}

export const idlePractice: PracticeState = { routine: false, calibrating: false, assignment: false, pairing: false, preparing: false, hit: null };

/** Listeners of played notes for grading (taps, microphone, MIDI), each told the note's time on the playback clock. */
export const gradeTaps = new Set<(time: number) => void>();
