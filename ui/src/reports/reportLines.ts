// The lines of text the report picture carries, apart from where and how they are drawn.
import type { GuidedRecord } from "../practice/guidedRecord";
import { positionLabel } from "../practice/timeText";
import type { Texts } from "../texts";
import { isPeriod, type ReportEntry } from "./reportEntry";

export interface Figure {
  readonly value: string;
  readonly label: string;
}

/** Minutes and seconds as "3m 5s". */
export function minutesText(seconds: number): string {
  return `${Math.floor(seconds / 60)}m ${seconds % 60}s`;
}

export function figures(entry: ReportEntry, t: Texts): Figure[] {
  return [
    { value: entry.score === null ? "—" : `${entry.score}%`, label: t.score },
    { value: String(entry.bpm), label: isPeriod(entry) ? `${t.best} · BPM` : "BPM" },
    { value: minutesText(entry.seconds), label: t.time },
    { value: String(entry.bars), label: t.bar },
  ];
}

export function headline(entry: ReportEntry): string {
  return !isPeriod(entry) && entry.task ? entry.task.title : entry.instrument;
}

const signed = (ms: number) => `${ms > 0 ? "+" : ""}${ms}`;

/** The focus with its drill, else how the earlier focus went, else why the run went unscored. */
export function focusLine(record: GuidedRecord, t: Texts): string {
  const { focus, drill, comparison } = record;
  if (focus && drill) {
    const ms = focus.ms !== 0 ? `  ${signed(focus.ms)} ms` : "";
    return `${positionLabel(t, focus.beat, focus.sub, drill.div)}   ·   ${t[focus.kind]}${ms}   × ${focus.count}/${focus.total}     →     ${drill.bpm} BPM`;
  }
  if (comparison) {
    const place = positionLabel(t, comparison.beat, comparison.sub, comparison.div);
    return `${t.focusReview}   ·   ${place}   ·   ${t.center}   ${comparison.clean}/${comparison.total}   →   ${comparison.now}/${comparison.attempts}`;
  }
  if (record.ungraded === "check") return t.check;
  return record.ungraded === "incomplete" ? t.incomplete : "";
}

export function timingLine(record: GuidedRecord, t: Texts): string {
  return `MAE  ${record.mae.toFixed(1)} ms      σ  ${record.jitter.toFixed(1)} ms      ${t.miss}  ${record.miss}`;
}

/** How an assignment went: met, not met, or stopped before its last bar; then its target. */
export function taskLine(task: NonNullable<GuidedRecord["task"]>, t: Texts): string {
  const state = task.met ? "✓   " : task.complete ? "" : `${t.interrupted}   `;
  return `${state}${t.goal}   ${task.goal}%   ·   ${task.bars} ${t.bar}`;
}
