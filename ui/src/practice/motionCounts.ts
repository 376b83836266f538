// The downstrokes the motion view counted during a run, kept with its record.
export interface MotionCounts {
  readonly strokes: number;
  readonly early: number;
  readonly center: number;
  readonly late: number;
}
