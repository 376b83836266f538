// How an assignment's run ends: its record carries the task with what the run completed and met.
import { taskInfo } from "../practice/assignment";
import { currentResult } from "./guidedRecords";
import type { AppRuntime } from "./runtime";

/**
 * The assignment playing stops; `finished` when the engine played it to its end, at `end`; `silent`
 * when it shows no report. False when none plays.
 */
export function concludeTask(app: AppRuntime, finished: boolean, silent: boolean, end?: number): boolean {
  const task = app.state().coach.task;
  if (!task) return false;
  const result = currentResult(app, end);
  const pattern = app.studio.p;
  app.dispatch({ type: "task", task: null });
  if (result && pattern) void app.act.recordPractice(result, { pattern, song: "", silent, backing: false, task: taskInfo(task, result, finished) });
  return true;
}
