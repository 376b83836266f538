// The practice report: a routine's summary after a routine, else the report of the last run.
import { useApp } from "../appContext";
import { PracticeResult } from "./PracticeResult";
import { RoutineSummary } from "./RoutineSummary";

export function ReportDialog() {
  return useApp().coach.summary ? <RoutineSummary /> : <PracticeResult />;
}
