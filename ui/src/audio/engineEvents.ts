// The engine's event record as every host reports it: its kinds and where each value sits.
// A copy of core/include/veltano/engine.h, which a test holds equal to it.

/** Kinds of event: the engine's steps, end and song changes, and the web host's input messages. */
export const eventKind = {
  step: 1,
  end: 2,
  onset: 3,
  level: 4,
  song: 5,
} as const;

/** Positions within one event. */
export const eventField = {
  kind: 0,
  /** Seconds, stream time. */
  time: 1,
  /** Steps: the bar, negative in the count-in. Song changes: the song. */
  bar: 2,
  /** Steps: the step in the bar. */
  beat: 3,
  /** Steps: the step's length in seconds. */
  span: 4,
  /** Steps: the tempo at the step's start. */
  bpm: 5,
} as const;

/** Values in one event; the interface appends the run number after them. */
export const eventValues = 6;
