// Where a press on a History entry goes: the report dialog of its record is opened from here.
import type { AppContext } from "../../app/context";
import type { SessionRecord } from "../../practice/record";

export function openEntry(_app: AppContext, _record: SessionRecord): void {
  // The report dialog for a stored record is not in the application yet.
}
