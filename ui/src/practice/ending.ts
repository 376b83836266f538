// Whether a segment is scored: lost timing data and a noisy microphone give a stored reason; a run
// with no input at all is simply not scored, except in a challenge, where silence scores 0.
import type { TrainingMode } from "../model/pattern";
import type { Ending } from "./segment";

export interface InputState {
  /** The native player reported lost events. */
  readonly dropped: boolean;
  /** The microphone's noise floor is too high. */
  readonly noisy: boolean;
  /** The input of the last graded note, empty for none. */
  readonly source: string;
  /** Notes received in the segment. */
  readonly heard: number;
  /** The microphone's mode: 0 off, 1 onset analysis. */
  readonly listen: number;
  readonly mode: TrainingMode;
}

export function segmentEnding(input: InputState): Ending {
  const silent = input.heard === 0;
  const reason = input.dropped ? "incomplete" : input.noisy && (input.source === "mic" || (silent && input.listen === 1)) ? "check" : null;
  return { reason, ungraded: reason !== null || (silent && input.listen !== 1 && input.mode !== "challenge") };
}
