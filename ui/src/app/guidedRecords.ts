// Records of the coach's guided runs: made from the playing segment's result like every record,
// with the routine or exercise fields beside, and handed to the practice history.
import type { Pattern } from "../model/pattern";
import type { PastSession } from "../practice/coach";
import type { GuidedRecord } from "../practice/guidedRecord";
import { makeRecord } from "../practice/record";
import type { SessionResult } from "../practice/segment";
import type { AppRuntime } from "./runtime";

const recentKept = 5;
const failedSaveMs = 6000;

/** The last scored sessions of the instrument, newest first: the focus they drilled is compared. */
export function recentSessions(app: AppRuntime): PastSession[] {
  const { coach, settings } = app.state();
  return coach.history.filter((record) => record.instrument === settings.instrument && record.score !== null).slice(0, recentKept);
}

/** The playing segment's result up to `end` (now, less the output latency, by default). */
export function currentResult(app: AppRuntime, end?: number): SessionResult | null {
  return app.studio.result(end ?? app.studio.now() - app.studio.latency(), recentSessions(app));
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
    await app.effects.records.append(record);
    return true;
  } catch {
    app.act.notice(app.t().error, failedSaveMs);
    return false;
  }
}
