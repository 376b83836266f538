// Grading a camera-seen downstroke against the beat: the stroke is folded onto the nearest beat
// and judged with a tolerance that widens with the camera's frame interval.
import type { MotionCounts } from "./motionCounts";

export type StrokeGrade = "center" | "early" | "late";

/** What grading needs of a counted stroke (ms on the performance clock). */
export interface GradedStroke {
  readonly at: number;
  readonly resolution: number;
}

const reachSpans = 1.5;
const leastToleranceMs = 55;
const frameShare = 1.5;
// Beyond this share of a beat the frames are too coarse to tell early from late.
const coarsestShare = 0.48;

/** The stroke's class against the beat heard at `beatAt` (ms) with beats `span` ms apart; null when it is not graded. */
export function gradeStroke(stroke: GradedStroke, beatAt: number, span: number): StrokeGrade | null {
  const offset = stroke.at - beatAt;
  if (!(span > 0) || !Number.isFinite(offset) || Math.abs(offset) > reachSpans * span) return null;
  const d = offset - Math.round(offset / span) * span;
  const tolerance = Math.max(leastToleranceMs, frameShare * stroke.resolution);
  if (tolerance >= coarsestShare * span) return null;
  if (Math.abs(d) <= tolerance) return "center";
  return d < 0 ? "early" : "late";
}

export const noMotion: MotionCounts = { strokes: 0, early: 0, center: 0, late: 0 };

/** The counts after one more stroke, graded or not. */
export function countStroke(counts: MotionCounts, grade: StrokeGrade | null): MotionCounts {
  const next = { ...counts, strokes: counts.strokes + 1 };
  if (grade) next[grade] = counts[grade] + 1;
  return next;
}
