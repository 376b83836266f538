// A measure's tempo marks in steps: its start tempo, its in-bar changes and the tempo it hands on.
import type { TempoChange } from "../model/pattern";
import type { TempoPoint } from "./measureScan";

export interface MeasureTempo {
  readonly bpm: number;
  readonly points: readonly TempoChange[];
  readonly carried: number;
}

const toSteps = (quarters: number, den: number) => Math.round(((quarters * den) / 4) * 1e9) / 1e9;

export function measureTempo(marks: readonly TempoPoint[], steps: number, den: number, carried: number): MeasureTempo {
  const byPosition = new Map<number, number>();
  for (const [quarters, bpm] of marks) {
    const position = toSteps(quarters, den);
    if (position < 0 || position > steps) throw new Error("conflicting tempo");
    if ((byPosition.get(position) ?? bpm) !== bpm) throw new Error("conflicting tempo");
    byPosition.set(position, bpm);
  }
  const bpm = byPosition.get(0) ?? carried;
  let reached = bpm;
  const points: TempoChange[] = [];
  for (const [position, tempo] of [...byPosition].sort((a, b) => a[0] - b[0])) {
    if (position > 0 && position < steps && tempo !== reached) points.push([position, tempo]);
    reached = tempo;
  }
  return { bpm, points, carried: reached };
}
