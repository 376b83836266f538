// The check of practice records kept in the key-value storage (the mirror, pending batches and the
// platform's list): a list keeps its valid rows and is damaged when it is no list or lost a row.
const isFiniteNumber = (value: unknown): value is number => typeof value === "number" && Number.isFinite(value);

export function validRow(row: unknown): boolean {
  if (typeof row !== "object" || row === null) return false;
  const { id, at, seconds, bpm, day, instrument, score, offsets } = row as Record<string, unknown>;
  return (
    typeof id === "string" &&
    id !== "" &&
    isFiniteNumber(at) &&
    isFiniteNumber(seconds) &&
    seconds >= 0 &&
    isFiniteNumber(bpm) &&
    typeof day === "string" &&
    typeof instrument === "string" &&
    (score === undefined || score === null || isFiniteNumber(score)) &&
    (offsets === undefined || offsets === null || (Array.isArray(offsets) && offsets.every(isFiniteNumber)))
  );
}

export interface Rows<T> {
  readonly rows: T[];
  readonly damaged: boolean;
}

export function practiceRows<T>(list: unknown): Rows<T> {
  if (!Array.isArray(list)) return { rows: [], damaged: true };
  const rows = list.filter(validRow) as T[];
  return { rows, damaged: rows.length !== list.length };
}

/** The rows of a stored text; unreadable text is a damaged list. */
export function practiceRowsOf<T>(text: string): Rows<T> {
  try {
    return practiceRows(JSON.parse(text));
  } catch {
    return { rows: [], damaged: true };
  }
}
