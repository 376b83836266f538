// The metronome description shared by every screen, stored file and message.

/** 0 rest, 1 weak beat, 2 strong beat (accent). */
export type StepLevel = 0 | 1 | 2;

export interface Track {
  readonly steps: readonly number[];
  readonly sound: number;
  readonly gain: number;
}

/** [position in steps from the bar start, bpm] inside a map row's first bar. */
export type TempoChange = readonly [number, number];

/** [bar, bpm, beats, den] or [bar, bpm, beats, den, changes]. */
export type MapRow =
  | readonly [number, number, number, number]
  | readonly [number, number, number, number, readonly TempoChange[]];

export interface ScoreReference {
  readonly key: string;
  readonly title: string;
  /** For every played bar, the printed measure it comes from. */
  readonly order: readonly number[];
}

export type TrainingMode = "normal" | "adaptive" | "ramp" | "gap" | "random" | "challenge" | "timer";

export interface Pattern {
  readonly bpm: number;
  readonly den: number;
  readonly groups: readonly number[];
  readonly unit: number;
  readonly div: number;
  readonly swing: number;
  readonly count: number;
  readonly poly: string;
  readonly tracks: readonly Track[];
  readonly gap: number;
  readonly random: number;
  readonly ramp: number;
  readonly every: number;
  readonly limit: number;
  readonly map: readonly MapRow[];
  readonly volume: number;
  readonly mute: boolean;
  readonly mode: TrainingMode;
  readonly end: number;
  readonly score: ScoreReference | null;
  readonly accents: readonly (readonly number[])[] | null;
  readonly seed?: number;
  readonly sampleKey?: string | null;
}
