// A session record: one entry of the practice history, made from a segment's result.
import type { Instrument } from "../model/instruments";
import type { Pattern } from "../model/pattern";
import type { SessionResult } from "./segment";
import { checkMotion } from "./motionCheck";
import type { MotionCounts } from "./motionCounts";

export interface SessionRecord extends SessionResult {
  readonly id: string;
  /** Milliseconds since the epoch. */
  readonly at: number;
  /** Local date, "YYYY-MM-DD". */
  readonly day: string;
  readonly instrument: Instrument;
  /** The setlist item or preset played, empty for a backing track. */
  readonly song: string;
  readonly goal: boolean;
  readonly motion?: MotionCounts;
}

/** What the record is made with besides the result. */
export interface RecordContext {
  readonly pattern: Pattern;
  readonly song: string;
  readonly backing: boolean;
  readonly instrument: Instrument;
  /** The accuracy goal in percent and the tempo goal. */
  readonly accuracy: number;
  readonly goalTempo: number;
  readonly now: Date;
  readonly id: string;
  /** What the motion view counted during the run. */
  readonly motion?: MotionCounts;
}

const shortest = 2;
const offsetsKept = 128;

const two = (n: number) => String(n).padStart(2, "0");

export function localDay(date: Date): string {
  return `${String(date.getFullYear()).padStart(4, "0")}-${two(date.getMonth() + 1)}-${two(date.getDate())}`;
}

/** A copy of the motion view's counts when it saw strokes, and only counts that hold together. */
function motionOf(counts: MotionCounts | undefined): { motion?: MotionCounts } {
  if (!counts || counts.strokes === 0) return {};
  const { strokes, early, center, late } = counts;
  try {
    checkMotion({ strokes, early, center, late });
  } catch {
    return {};
  }
  return { motion: { strokes, early, center, late } };
}

/** The record of a result, or null for a run too short to keep. */
export function makeRecord(result: SessionResult, context: RecordContext): SessionRecord | null {
  const end = context.pattern.end;
  if (result.seconds < shortest && (end === 0 || result.bars < end)) return null;
  const { score } = result;
  const record: SessionRecord = {
    ...result,
    day: localDay(context.now),
    at: context.now.getTime(),
    id: context.id,
    instrument: context.instrument,
    song: context.backing ? "" : context.song,
    offsets: result.offsets.slice(-offsetsKept),
    goal: score !== null && score >= context.accuracy && result.bpm >= context.goalTempo,
    ...motionOf(context.motion),
  };
  // The reprise is earned by this session only when it met the goal and found nothing new to drill.
  if (record.reprise && ((score ?? 0) < context.accuracy || record.focus)) {
    const { reprise: _dropped, ...kept } = record;
    return kept;
  }
  return record;
}

/** How the run ended, for what follows the record. */
export interface RunEnding {
  /** A setlist item that moved on, a stage run, an interrupted native run, a run left by picking a preset. */
  readonly silent: boolean;
  readonly challenge: boolean;
  readonly backing: boolean;
  /** Every bar of a pattern with an end was played. */
  readonly finished: boolean;
  /** An assignment's run: whether it was complete. */
  readonly complete?: boolean | undefined;
}

/** The result dialog follows a run that is not silent and has something to say. */
export function showsResult(record: SessionRecord, ending: RunEnding): boolean {
  if (ending.silent) return false;
  return record.score !== null || record.ungraded !== undefined || (ending.challenge && !ending.backing);
}

const meaningfulSeconds = 15;

/** A stored record that may lead to a store rating request. */
export function qualifies(record: SessionRecord, ending: RunEnding, pattern: Pattern): boolean {
  // Ungraded covers a run with no input at all, which stores no reason.
  if (ending.silent || record.score === null) return false;
  if (ending.complete !== undefined) return ending.complete;
  if (ending.challenge && !ending.backing && record.played === 0) return false;
  if (pattern.end > 0 && !ending.backing) return ending.finished;
  return record.seconds >= meaningfulSeconds;
}

const recentKept = 5;

/** The coach's earlier sessions: the last five scored ones of the instrument, newest first. */
export function recentSessions(history: readonly SessionRecord[], instrument: Instrument): SessionRecord[] {
  return history.filter((record) => record.instrument === instrument && record.score !== null).slice(0, recentKept);
}
