// What a report is drawn from: one practice record, or the summary of a period.
import type { GuidedRecord } from "../practice/guidedRecord";
import type { PeriodReport } from "./periodReport";

export type ReportEntry = GuidedRecord | PeriodReport;

export function isPeriod(entry: ReportEntry): entry is PeriodReport {
  return "period" in entry && entry.period === true;
}

/** The offsets a record's report plots: the last 64. */
export function plottedOffsets(record: Pick<GuidedRecord, "offsets">): readonly number[] {
  return record.offsets.slice(-64);
}

/** The grade of a score: none without one. */
export function grade(score: number | null): "S" | "A" | "B" | "C" | null {
  if (score === null) return null;
  if (score >= 95) return "S";
  if (score >= 85) return "A";
  return score >= 70 ? "B" : "C";
}
