// A short challenge that repeats one bar shape: the practice for a weak position.
import { defaultPattern, roundTempo, validatePattern, type Pattern } from "../model/pattern";
import type { Shape } from "./figure";

/** A bar shape laid over `base` at `tempo`. */
export function shapedPattern(base: Pattern, shape: Shape, tempo: number): Pattern {
  const { groups, den, unit, div, swing, poly, tracks } = shape;
  return validatePattern({
    ...base,
    groups: [...groups],
    den,
    unit,
    div,
    swing,
    poly,
    tracks: tracks.map((track) => ({ steps: [...track.steps], sound: track.sound, gain: track.gain })),
    bpm: roundTempo(tempo),
  });
}

export function drillPattern(shape: Shape, tempo: number): Pattern {
  return validatePattern({ ...shapedPattern(defaultPattern(), shape, tempo), count: 1, end: 8, mode: "challenge" });
}
