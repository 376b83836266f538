// The visible sessions as a CSV table: plain values, no quoting, CR LF between rows.
import type { SessionRecord } from "../practice/record";

export const csvName = "report.csv";
export const csvType = "text/csv";

const columns = ["day", "instrument", "seconds", "start", "bpm", "bars", "score", "mae", "jitter", "miss", "extra", "played"] as const;

const cell = (value: string | number | null | undefined) => (value === null || value === undefined ? "" : String(value));

/** Rows in list order (newest first); no line break after the last row. */
export function historyCsv(records: readonly SessionRecord[]): string {
  const rows = records.map((record) => columns.map((column) => cell(record[column])).join(","));
  return [columns.join(","), ...rows].join("\r\n");
}
