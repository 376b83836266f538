// One part's measure: its length in quarter notes and the tempo marks placed in it.
import { roundTempo } from "../model/pattern";
import { childElements, childText, descendants, firstChild, firstDescendant, textContent, type XmlElement } from "./xmlTree";
import { wholeNumber } from "./measure";

/** [position in quarter notes from the bar start, bpm]. */
export type TempoPoint = readonly [number, number];

export interface MeasureScan {
  readonly length: number;
  readonly points: readonly TempoPoint[];
  /** The part's divisions per quarter note after this measure. */
  readonly divisions: number;
}

const beatUnits: Readonly<Record<string, number>> = {
  whole: 4,
  half: 2,
  quarter: 1,
  eighth: 0.5,
  "16th": 0.25,
  "32nd": 0.125,
};
// Sums of divided durations may miss 0 by a rounding error; only a real step back below 0 counts.
const EPSILON = 1e-9;

function duration(element: XmlElement, divisions: number): number {
  const value = Number(childText(element, "duration")) / divisions;
  if (!(Number.isFinite(value) && value > 0)) throw new Error("duration");
  return value;
}

/** A metronome mark in quarter notes per minute: dotted quarter = 60 gives 90. */
function metronomeTempo(metronome: XmlElement): number {
  const unit = beatUnits[childText(metronome, "beat-unit") ?? "quarter"] ?? 1;
  const dots = childElements(metronome, "beat-unit-dot").length;
  return Number(childText(metronome, "per-minute")) * unit * (2 - 2 ** -dots);
}

/** The tempo of a direction or sound element with its offset in divisions, or null when it sets none. */
function tempoMark(element: XmlElement): { bpm: number; offset: number } | null {
  const sound = element.name === "sound" ? element : firstDescendant(element, "sound");
  const soundTempo = sound?.attributes.get("tempo");
  const metronome =
    element.name === "direction"
      ? [...descendants(element)].find((child) => child.name === "metronome" && firstChild(child, "per-minute"))
      : undefined;
  if (soundTempo === undefined && metronome === undefined) return null;
  const bpm = soundTempo !== undefined ? Number(soundTempo) : metronomeTempo(metronome!);
  if (!(bpm >= 10 && bpm <= 400)) throw new Error("tempo");
  const directionOffset = element.name === "direction" ? firstChild(element, "offset") : undefined;
  const offsetElement =
    (sound && firstChild(sound, "offset")) ?? (directionOffset?.attributes.get("sound") === "yes" ? directionOffset : undefined);
  const offset = offsetElement ? Number(textContent(offsetElement).trim() || Number.NaN) : 0;
  if (!Number.isFinite(offset)) throw new Error("offset");
  return { bpm: roundTempo(bpm), offset };
}

export function scanMeasure(measure: XmlElement, startDivisions: number): MeasureScan {
  let divisions = startDivisions;
  let position = 0;
  let length = 0;
  const points: TempoPoint[] = [];
  for (const child of measure.children) {
    if (typeof child === "string") continue;
    switch (child.name) {
      case "attributes": {
        const text = childText(child, "divisions");
        if (text === undefined) break;
        const value = wholeNumber(text, 1, 1_000_000);
        if (value === null) throw new Error("meter");
        divisions = value;
        break;
      }
      case "note":
        if (firstChild(child, "chord") || firstChild(child, "grace")) break;
        position += duration(child, divisions);
        break;
      case "forward":
        position += duration(child, divisions);
        break;
      case "backup":
        position -= duration(child, divisions);
        if (position < -EPSILON) throw new Error("backup");
        position = Math.max(0, position);
        break;
      case "direction":
      case "sound": {
        const mark = tempoMark(child);
        if (mark) points.push([position + mark.offset / divisions, mark.bpm]);
        break;
      }
    }
    length = Math.max(length, position);
  }
  return { length, points, divisions };
}
