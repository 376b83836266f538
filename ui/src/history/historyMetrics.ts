// The figures above the History list: time, accuracy and best tempo, and a piece's progress.
import type { Texts } from "../texts";
import { totalTimeText } from "./durationText";
import type { HistorySelection } from "./historySelection";

export type MetricTexts = Pick<Texts, "time" | "score" | "best">;

export function historyMetrics(selection: HistorySelection, t: MetricTexts): readonly (readonly [string, string])[] {
  return [
    [t.time, totalTimeText(selection.seconds)],
    [t.score, selection.score === null ? "—" : `${selection.score}%`],
    [t.best, selection.best === null ? "—" : String(selection.best)],
  ];
}

/** From the oldest visible session's start tempo to the newest's tempo; null without sessions. */
export function pieceProgress(selection: HistorySelection, t: MetricTexts): string | null {
  const newest = selection.visible[0];
  const oldest = selection.visible[selection.visible.length - 1];
  if (!newest || !oldest) return null;
  return `${oldest.start} → ${newest.bpm} BPM · ${t.best} ${selection.best}`;
}
