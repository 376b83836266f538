// The History list's "PDF": the report of the records shown over the days shown.
import type { SessionRecord } from "../../practice/record";
import { useApp } from "../appContext";

/** `days`: the selected day alone, the period's days, or null for all dates. */
export function PeriodPdfButton({ records, days }: { records: readonly SessionRecord[]; days: readonly string[] | null }) {
  const app = useApp();
  return (
    <button type="button" class="button" disabled={records.length === 0} onClick={() => void app.exportPeriod({ records, days })}>
      PDF
    </button>
  );
}
