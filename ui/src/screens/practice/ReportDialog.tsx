// The practice report: a routine's summary after a routine, else the report of the record shown.
import { useApp } from "../appContext";
import { RecordReport } from "./RecordReport";
import { RoutineSummary } from "./RoutineSummary";

export function ReportDialog() {
  const { coach, practice } = useApp();
  if (coach.summary) return <RoutineSummary />;
  return practice.result ? <RecordReport record={practice.result} /> : null;
}
