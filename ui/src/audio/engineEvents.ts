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

/**
 * Positions within an onset message of the input analysis (kind `eventKind.onset`): a copy of
 * core/src/analysis/attacks.h, which a test holds equal to it.
 */
export const onsetField = {
  time: 1,
  energy: 2,
  priorFlux: 3,
  peakFlux: 4,
  /** Spectral mass. */
  mass: 5,
  ticket: 6,
  /** The first of the similarities to the click references, by reference id. */
  similarity: 7,
} as const;

/** Values of one onset message. */
export const onsetValues = 58;

/** Positions within a level message (kind `eventKind.level`). */
export const levelField = {
  /** The input's noise floor. */
  floor: eventField.bar,
  /** The level of the last block. */
  rms: eventField.beat,
} as const;
