// The played order as a tempo map: a row wherever tempo or meter changes, or a bar changes tempo inside.
import { defaultPattern, maxMapEntries, validatePattern, withMeter, type MapRow, type Pattern } from "../model/pattern";
import { stepsOf, type Measure } from "./measure";

interface Signature {
  readonly bpm: number;
  readonly den: number;
  readonly grouping: string;
}

export function mapPattern(measures: readonly Measure[], order: readonly number[]): Pattern {
  const rows: MapRow[] = [];
  const accents: (readonly number[])[] = [];
  let entries = 0;
  let carried: Signature | null = null;
  order.forEach((index, bar) => {
    const measure = measures[index]!;
    const grouping = measure.groups.join("+");
    const changed = carried === null || carried.bpm !== measure.bpm || carried.den !== measure.den || carried.grouping !== grouping;
    if (!changed && measure.points.length === 0) return;
    const beats = stepsOf(measure);
    rows.push(measure.points.length > 0 ? [bar, measure.bpm, beats, measure.den, measure.points] : [bar, measure.bpm, beats, measure.den]);
    accents.push(measure.groups);
    entries += 1 + measure.points.length;
    if (entries > maxMapEntries) throw new Error("too many changes");
    const last = measure.points[measure.points.length - 1];
    carried = { bpm: last ? last[1] : measure.bpm, den: measure.den, grouping };
  });
  const first = rows[0]!;
  const firstGroups = accents[0]!;
  return validatePattern({
    ...withMeter(defaultPattern(), firstGroups, first[3]),
    bpm: first[1],
    map: rows,
    accents,
    end: order.length,
  });
}
