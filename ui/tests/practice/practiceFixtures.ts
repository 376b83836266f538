// Small builders for grading tests: hand-placed targets, and a segment driven beat by beat the way
// the engine's steps and the player's notes reach it.
import { defaultPattern, type Pattern } from "../../src/model/pattern";
import { figureOf } from "../../src/practice/figure";
import { PracticeSegment } from "../../src/practice/segment";
import type { Target } from "../../src/practice/target";

const plainFigure = figureOf(defaultPattern(), 0);

export function target(at: number, span = 0.5, place: Partial<Target> = {}): Target {
  return { at, span, beat: 0, bar: 0, sub: 0, bpm: 120, figure: plainFigure, ...place };
}

export interface Played {
  readonly segment: PracticeSegment;
  /** Time just after the last beat's step. */
  readonly end: number;
}

/**
 * Plays `bars` bars of `pattern` from time 0 (no count-in) into a fresh segment; `offset`(bar, beat)
 * gives the note played on each beat in ms from it, null for none. Notes reach the segment in time
 * order between the engine's steps.
 */
export function play(pattern: Pattern, bars: number, offset: (bar: number, beat: number) => number | null): Played {
  const segment = new PracticeSegment(pattern);
  const span = (60 / pattern.bpm) * (4 / pattern.den);
  const beats = pattern.tracks[0]?.steps.length ?? 4;
  let waiting: number[] = [];
  let at = 0;
  for (let bar = 0; bar < bars; bar += 1) {
    for (let beat = 0; beat < beats; beat += 1) {
      for (const note of waiting.filter((t) => t < at)) segment.note(note);
      waiting = waiting.filter((t) => t >= at);
      segment.beat(pattern, { at, bar, beat, span, bpm: pattern.bpm });
      const ms = offset(bar, beat);
      if (ms !== null) waiting.push(at + ms / 1000);
      at += span;
    }
  }
  for (const note of waiting) segment.note(note);
  return { segment, end: at };
}

export const pattern = (fields: Partial<Pattern> = {}): Pattern => ({ ...defaultPattern(), ...fields });
