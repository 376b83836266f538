// What a practice record carries when it came from a routine part, a play-back exercise or an
// assignment, beside the fields every record has.
import type { CatalogueKind } from "../model/catalogue";
import type { MotionCounts } from "./motionCounts";
import type { SessionRecord } from "./record";

export type RoutineKind = "warmUp" | "mainSet" | "pauseTime" | "recap" | "repetition";

export interface RoutineInfo {
  readonly id: string;
  /** 1-based among the playing parts. */
  readonly index: number;
  /** Number of playing parts. */
  readonly total: number;
  readonly kind: RoutineKind;
  /** The part ran to its end. */
  readonly full: boolean;
  /** Full and the last playing part. */
  readonly finished: boolean;
}

export interface EchoInfo {
  readonly kind: CatalogueKind;
  readonly index: number;
  readonly goal: number;
  readonly version: 1;
  readonly full: boolean;
  readonly met: boolean;
}

/** An assignment's title and bars are at most these. */
export const longestTitle = 80;
export const mostTaskBars = 16384;

export interface Assignment {
  readonly id: string;
  readonly title: string;
  /** Accuracy percent. */
  readonly goal: number;
  readonly bars: number;
  readonly bpm: number;
}

export interface TaskInfo extends Assignment {
  readonly complete: boolean;
  readonly met: boolean;
}

export interface GuidedRecord extends SessionRecord {
  readonly routine?: RoutineInfo;
  readonly echo?: EchoInfo;
  readonly task?: TaskInfo;
  readonly motion?: MotionCounts;
}

/** A goal met: something was played and the score reached it. */
export function reached(record: { readonly played: number; readonly score: number | null }, goal: number): boolean {
  return record.played > 0 && record.score !== null && record.score >= goal;
}
