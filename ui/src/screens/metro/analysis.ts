import { timingOf, type Hit } from "../../practice/grading";
import type { Texts } from "../../texts";

/** The line under the tap pad and the listening button. */
export function analysisText(t: Texts, hit: Hit | null, estimate: number | null): string {
  if (hit) {
    const word = t[timingOf(hit.ms)];
    return `${word} · ${hit.ms > 0 ? "+" : ""}${hit.ms} ms`;
  }
  if (estimate !== null) return `${estimate} BPM`;
  return t.ready;
}
