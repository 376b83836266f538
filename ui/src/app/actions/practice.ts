// The practice record of every run and setlist item: made, stored, shown in the result dialog and
// offered to the rating scheduler.
import { taskRecord } from "../../practice/assignment";
import { makeRecord, qualifies, recentSessions, showsResult, type RunEnding } from "../../practice/record";
import { action } from "../action";
import { ARCHIVE_ERROR_MS } from "../archiveCallbacks";
import type { AppRuntime } from "../runtime";

/** The result of the segment playing now, with the coach's earlier sessions; null when nothing plays or a calibration runs. */
export function segmentResult(app: AppRuntime) {
  const { practice, settings } = app.state();
  if (practice.calibrating) return null;
  return app.session.result(undefined, recentSessions(practice.history, settings.instrument));
}

export const recordPractice = action({
  name: "recordPractice",
  does: "Makes the record of a finished run or setlist item, stores it, shows its result unless silent, and may lead to a rating request.",
  perform: async (app, result, { pattern, song, silent, backing, task }) => {
    const { settings, motion } = app.state();
    const made = makeRecord(result, {
      motion: motion.counts,
      pattern,
      song,
      backing,
      instrument: settings.instrument,
      accuracy: settings.accuracy,
      goalTempo: settings.goal,
      now: new Date(),
      id: crypto.randomUUID(),
    });
    if (!made) return;
    const record = task ? taskRecord(made, task) : made;
    const ending: RunEnding = {
      silent,
      backing,
      challenge: pattern.mode === "challenge",
      finished: pattern.end > 0 && record.bars >= pattern.end,
      complete: task?.complete,
    };
    try {
      await app.archive.append([record]);
    } catch {
      app.act.notice(app.t().error, ARCHIVE_ERROR_MS);
      return;
    }
    if (showsResult(record, ending)) {
      app.dispatch({ type: "practiceResult", result: record });
      app.act.modal("result");
    }
    if (qualifies(record, ending, pattern)) await app.act.reviewPractice();
  },
});
