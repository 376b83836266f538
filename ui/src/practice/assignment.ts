// A practice assignment as the student plays it: what its run completed and met, the record that
// carries it, and the bars and title a teacher's new assignment starts from.
import type { Pattern } from "../model/pattern";
import { longestTitle, mostTaskBars, reached, type Assignment, type GuidedRecord, type TaskInfo } from "./guidedRecord";
import type { SessionRecord } from "./record";

/** Complete when the engine finished the run with every bar played; met when complete and the goal was reached. */
export function taskInfo(task: Assignment, result: { readonly bars: number; readonly played: number; readonly score: number | null }, finished: boolean): TaskInfo {
  const complete = finished && result.bars === task.bars;
  return { ...task, complete, met: complete && reached(result, task.goal) };
}

/** A task's record names no piece, and its goal is the task's. */
export function taskRecord(record: SessionRecord, task: TaskInfo): GuidedRecord {
  return { ...record, song: "", goal: task.met, task };
}

const usualBars = 8;

/** An assignment plays at most the score's bars. */
export function mostAssignmentBars(pattern: Pattern): number {
  return pattern.score ? pattern.score.order.length : mostTaskBars;
}

/** The bars entered, else the pattern's end, else 8; never more than the pattern allows. */
export function assignmentBars(pattern: Pattern, entered: number | null): number {
  return Math.min(mostAssignmentBars(pattern), entered || pattern.end || usualBars);
}

/** The title entered, trimmed, else the score's title. */
export function assignmentTitle(pattern: Pattern, entered: string): string {
  return (entered.trim() || pattern.score?.title.trim() || "").slice(0, longestTitle).trim();
}
