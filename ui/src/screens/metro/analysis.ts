import type { Texts } from "../../texts";

export interface Hit {
  readonly ms: number;
  /** The tempo of the last notes, null when their intervals give none. */
  readonly bpm: number | null;
}

/** The line under the tap pad and the listening button. */
export function analysisText(t: Texts, hit: Hit | null, estimate: number | null): string {
  if (hit) {
    const word = Math.abs(hit.ms) <= 25 ? t.center : hit.ms < 0 ? t.early : t.late;
    return `${word} · ${hit.ms > 0 ? "+" : ""}${hit.ms} ms`;
  }
  if (estimate !== null) return `${estimate} BPM`;
  return t.ready;
}
