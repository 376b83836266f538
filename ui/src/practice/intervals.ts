// Custom intervals: the current bar shape repeated a number of times, with breaks between the
// repetitions, or back to back when there is no break.
import type { Pattern } from "../model/pattern";
import type { Intervals } from "../storage/settings";
import { breakPart } from "./breakPart";
import { figureOf } from "./figure";
import { playingPart, routinePlan, levelledBase, type RoutinePart, type RoutinePlan } from "./routinePlan";
import { shapedPattern } from "./drill";

const isWhole = (value: number, low: number, high: number) => Number.isInteger(value) && value >= low && value <= high;

export function planIntervals(current: Pattern, intervals: Intervals): RoutinePlan {
  const { bpm, bars, times, rest } = intervals;
  if (!isWhole(times, 2, 12) || !isWhole(rest, 0, 120) || !isWhole(bars, 1, 32)) throw new Error("routine");
  // The player's own sounds stay, their own click too: it carries its sample key along.
  const base: Pattern = { ...levelledBase(current), ...(current.sampleKey ? { sampleKey: current.sampleKey } : {}) };
  const figure = figureOf(current, 0);
  const shape = { ...figure, tracks: figure.tracks.map((track, k) => ({ ...track, sound: current.tracks[k]?.sound ?? track.sound })) };
  const p = shapedPattern(base, shape, bpm);
  const parts: RoutinePart[] = [];
  for (let i = 0; i < times; i += 1) {
    const pause = i > 0 ? breakPart(rest) : null;
    if (pause) parts.push(pause);
    parts.push(playingPart("repetition", p, bars, i === 0 || rest > 0 ? 1 : 0));
  }
  return routinePlan(parts, null);
}
