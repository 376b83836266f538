// The pendulum's tempo scale on the 1024 × 1536 drawing and the rod's swing.

const POINTS: readonly (readonly [bpm: number, y: number])[] = [
  [10, 160],
  [40, 228],
  [100, 476],
  [200, 727],
  [400, 840],
];

function interpolate(value: number, from: 0 | 1, to: 0 | 1): number {
  const first = POINTS[0]!;
  const last = POINTS[POINTS.length - 1]!;
  if (value <= first[from]) return first[to];
  if (value >= last[from]) return last[to];
  for (let i = 1; i < POINTS.length; i++) {
    const a = POINTS[i - 1]!;
    const b = POINTS[i]!;
    if (value <= b[from]) return a[to] + ((value - a[from]) / (b[from] - a[from])) * (b[to] - a[to]);
  }
  return last[to];
}

/** Height of the weight on the drawing for a tempo. */
export function tempoPosition(bpm: number): number {
  return interpolate(bpm, 0, 1);
}

/** Tempo for a weight height on the drawing (clamped to the scale's ends). */
export function positionTempo(y: number): number {
  return interpolate(y, 1, 0);
}

function range(from: number, to: number, step: number): number[] {
  const values: number[] = [];
  for (let value = from; value <= to; value += step) values.push(value);
  return values;
}

export const SCALE_MARKS: readonly number[] = [10, 20, 30, ...range(40, 100, 4), ...range(105, 200, 5), ...range(225, 400, 25)];
export const NUMBERED_MARKS: ReadonlySet<number> = new Set([10, 40, 60, 80, 100, 120, 140, 160, 180, 200, 300, 400]);

export const RESTING_ANGLE = 16;

export function swingAmplitude(span: number): number {
  return Math.min(24, Math.max(10, 44 * span));
}

export interface Swing {
  /** The rod's angles one span before the beat, on the beat and one span after. */
  readonly angles: readonly [number, number, number];
  /** Seconds of the whole swing and how far into it the moment heard now is. */
  readonly duration: number;
  readonly elapsed: number;
}

/**
 * The swing a beat asks for, as one timed movement: between its three angles the rod follows the
 * angle cos(π × (index + y)) × amplitude, y = (heard − at) ÷ span within −1…1: half a cosine per
 * span, and past the ends it stays put.
 */
export function swingFor(beat: { at: number; span: number; index: number }, heard: number): Swing {
  const amplitude = swingAmplitude(beat.span);
  const at = (k: number) => Math.cos(Math.PI * (beat.index + k)) * amplitude;
  return { angles: [at(-1), at(0), at(1)], duration: 2 * beat.span, elapsed: heard - (beat.at - beat.span) };
}
