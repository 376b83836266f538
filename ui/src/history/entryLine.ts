// One entry of the History list: when, what was played, at what tempo, for how long, how well.
import { entryTitle } from "../model/catalogue";
import type { GuidedRecord } from "../practice/guidedRecord";
import type { Preset } from "../storage/presets";
import type { Texts } from "../texts";
import type { TextKey } from "../texts/keys";
import { sessionTimeText } from "./durationText";

export interface EntryLine {
  /** Month-day within a period, the full date otherwise, then the local 24-hour time. */
  readonly when: string;
  readonly label: string;
  readonly tempo: string;
  readonly time: string;
  readonly score: string;
}

const two = (n: number) => String(n).padStart(2, "0");

export function entryLabel(record: GuidedRecord, presets: readonly Preset[], t: Texts): string {
  if (record.echo) return `${entryTitle(record.echo.kind, record.echo.index, (key) => t[key as TextKey] ?? key)} · ${record.echo.index + 1}`;
  if (record.routine) return `${t[record.routine.kind]} ${record.routine.index}/${record.routine.total}`;
  if (record.task) return record.task.title;
  return presets.find((preset) => preset.id === record.song && record.song !== "")?.name ?? record.instrument;
}

export function entryLine(record: GuidedRecord, period: boolean, presets: readonly Preset[], t: Texts): EntryLine {
  const at = new Date(record.at);
  return {
    when: `${period ? record.day.slice(5) : record.day} · ${two(at.getHours())}:${two(at.getMinutes())}`,
    label: entryLabel(record, presets, t),
    tempo: `${record.bpm} BPM`,
    time: sessionTimeText(record.seconds),
    score: record.score === null ? "—" : `${record.score}%`,
  };
}
