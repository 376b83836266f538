// The part of a backing track that plays: whole bars from the first beat, at the chosen speed.

export interface SectionInput {
  /** Seconds of the decoded track and its sample rate. */
  readonly duration: number;
  readonly hz: number;
  readonly bpm: number;
  /** Seconds of the first beat. */
  readonly first: number;
  /** Start bar (0 first) and bars per cycle, rounded here. */
  readonly from: number;
  readonly bars: number;
  /** Beats per bar. */
  readonly meter: number;
  readonly speed: number;
  readonly loop: boolean;
}

export interface TrackSection {
  /** Seconds of one bar at the track's own tempo. */
  readonly bar: number;
  readonly maxStart: number;
  readonly startBar: number;
  /** Seconds in the track where the section starts and stops. */
  readonly start: number;
  readonly stop: number;
  readonly maxBars: number;
  readonly count: number;
  /** At least one whole bar fits after the start, so the section can loop. */
  readonly canLoop: boolean;
  readonly repeat: boolean;
  /** Seconds of the section in the track. */
  readonly length: number;
  /** Tempo the click plays at, and its ratio to the track's. */
  readonly target: number;
  readonly rate: number;
  /** The stretched section's length in samples, possibly fractional. */
  readonly frames: number;
  /** Longer than 180 s or 10⁷ samples once stretched: it cannot be played. */
  readonly tooLong: boolean;
}

const slack = 1e-6;
const longestSeconds = 180;
const mostSamples = 1e7;

const clamp = (x: number, low: number, high: number) => Math.min(high, Math.max(low, x));

export function trackSection(input: SectionInput): TrackSection {
  const { duration, hz, bpm, first, from, bars, meter, speed, loop } = input;
  const finite = [duration, hz, bpm, first, from, bars, meter, speed].every(Number.isFinite);
  if (!finite || bpm < 10 || bpm > 400 || duration <= 0 || hz < 8000 || !Number.isInteger(meter) || meter < 1 || meter > 12) throw new Error("range");
  const bar = (60 / bpm) * meter;
  const anchor = clamp(first, 0, Math.max(0, duration - 0.1));
  const maxStart = Math.max(0, Math.floor((duration - anchor) / bar + slack) - 1);
  const startBar = clamp(Math.round(from), 0, maxStart);
  const start = anchor + startBar * bar;
  const rest = duration - start;
  const maxBars = Math.max(1, Math.floor(rest / bar + slack));
  const count = clamp(Math.round(bars), 1, maxBars);
  const canLoop = rest + slack >= bar;
  const repeat = loop && canLoop;
  const length = repeat ? count * bar : rest;
  const target = clamp(Math.round(bpm * clamp(speed, 0.5, 1.5) * 10) / 10, 10, 400);
  const frames = (length * hz * bpm) / target;
  return {
    bar,
    maxStart,
    startBar,
    start,
    stop: start + length,
    maxBars,
    count,
    canLoop,
    repeat,
    length,
    target,
    rate: target / bpm,
    frames,
    tooLong: frames > Math.min(longestSeconds * hz, mostSamples),
  };
}

/** The longest section that can be played at `hz`, in whole seconds. */
export const longestSection = (hz: number): number => Math.floor(Math.min(longestSeconds, mostSamples / hz));
