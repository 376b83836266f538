// Where the practice side plugs into the application: the activities that hold other operations
// back and the graded hit it shows. Their issues fill the activities; until then none runs.
import type { SessionRecord } from "../practice/record";
import type { Hit } from "../practice/grading";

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
  /** The last graded note, shown on the tap pad; stopping clears it. */
  readonly hit: Hit | null;
  /** Every stored practice record, newest first. */
  readonly history: readonly SessionRecord[];
  /** The record the result dialog shows. */
  readonly result: SessionRecord | null;
}

export const idlePractice: PracticeState = {
  routine: false,
  calibrating: false,
  assignment: false,
  pairing: false,
  preparing: false,
  hit: null,
  history: [],
  result: null,
};
