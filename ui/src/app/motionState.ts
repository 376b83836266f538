// What the motion view shows: whether its camera is live, the counts of this run, the camera's
// frame rate and the lane of the latest stroke.
import type { MotionCounts } from "../practice/motionCounts";
import { noMotion } from "../practice/strokeGrade";

export interface MotionState {
  readonly camera: boolean;
  readonly counts: MotionCounts;
  /** Frames per second over the last stretch of the camera, null before one. */
  readonly fps: number | null;
  /** The latest stroke's lane, null before one. */
  readonly lane: number | null;
}

export const idleMotion: MotionState = { camera: false, counts: noMotion, fps: null, lane: null };

export type MotionChange =
  | { readonly type: "motionCamera"; readonly on: boolean }
  | { readonly type: "motionStroke"; readonly counts: MotionCounts; readonly lane: number }
  | { readonly type: "motionFps"; readonly fps: number }
  /** A fresh tracker: the counts start again. */
  | { readonly type: "motionReset" };

export function motionReducer(state: MotionState, change: MotionChange): MotionState {
  switch (change.type) {
    case "motionCamera":
      return change.on ? { ...idleMotion, camera: true } : { ...state, camera: false, fps: null };
    case "motionStroke":
      return { ...state, counts: change.counts, lane: change.lane };
    case "motionFps":
      return { ...state, fps: change.fps };
    case "motionReset":
      return { ...state, counts: noMotion, lane: null };
  }
}
