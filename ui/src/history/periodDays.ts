// The local dates of a period, oldest first, ending today.
import { localDay } from "../practice/record";

export function periodDays(count: number, today: Date): string[] {
  return Array.from({ length: count }, (_, k) => {
    // Calendar steps, not 24-hour steps, so a daylight-saving change skips no date.
    const date = new Date(today.getFullYear(), today.getMonth(), today.getDate() - (count - 1 - k));
    return localDay(date);
  });
}
