// One step of a run as every follower of playback sees it, whichever host played it.
export interface Beat {
  readonly at: number;
  readonly beat: number;
  readonly bar: number;
  readonly span: number;
  readonly bpm: number;
  /** Steps of this run so far, from 0. */
  readonly index: number;
}
