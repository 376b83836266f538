// Records of the coach's guided runs: made from the playing segment's result like every record,
// with the routine or exercise fields beside, and handed to the practice history.
import type { Pattern } from "../model/pattern";
import type { GuidedRecord } from "../practice/guidedRecord";
import { makeRecord, recentSessions } from "../practice/record";
import type { SessionResult } from "../practice/segment";
import { ARCHIVE_ERROR_MS } from "./archiveCallbacks";
import type { AppRuntime } from "./runtime";

/** The playing segment's result up to `end` (now, less the output latency, by default). */
export function currentResult(app: AppRuntime, end?: number): SessionResult | null {
  const { practice, settings } = app.state();
  return app.session.result(end ?? app.studio.now() - app.studio.latency(), recentSessions(practice.history, settings.instrument));
}

/** A record of a guided run's result: no piece, never a backing track. */
export function guidedRecord(app: AppRuntime, result: SessionResult, pattern: Pattern): GuidedRecord | null {
  const { settings } = app.state();
  return makeRecord(result, {
    pattern,
    song: "",
    backing: false,
    instrument: settings.instrument,
    accuracy: settings.accuracy,
    goalTempo: settings.goal,
    now: new Date(),
    id: crypto.randomUUID(),
  });
}

/** Appends to the history; a failure shows the general error text for a while. */
export async function keepRecord(app: AppRuntime, record: GuidedRecord): Promise<boolean> {
  try {
    await app.archive.append([record]);
    return true;
  } catch {
    app.act.notice(app.t().error, ARCHIVE_ERROR_MS);
    return false;
  }
}
