// The measure descriptors of a score, one per measure index, read through every part at once.
import { readBarlines } from "./barlines";
import { scanMeasure } from "./measureScan";
import { measureTempo } from "./measureTempo";
import { maxScoreMeasures } from "../model/scoreLimits";
import { readSigns } from "./signs";
import { pickupMeter, readTime } from "./timeSignature";
import { childElements, firstChild, type XmlElement } from "./xmlTree";
import { stepsOf, type Measure, type Meter } from "./measure";

const maxParts = 48;

/** The measures of each part; fails with "parts" unless 1–48 parts of the same 1–4096 measures. */
export function partMeasures(root: XmlElement): XmlElement[][] {
  const parts = childElements(root, "part").map((part) => childElements(part, "measure"));
  const count = parts[0]?.length ?? 0;
  if (parts.length < 1 || parts.length > maxParts || count < 1 || count > maxScoreMeasures) throw new Error("parts");
  if (parts.some((measures) => measures.length !== count)) throw new Error("parts");
  return parts;
}

function timeOf(measure: XmlElement): XmlElement | undefined {
  for (const attributes of childElements(measure, "attributes")) {
    const time = firstChild(attributes, "time");
    if (time) return time;
  }
  return undefined;
}

/** The first part's meter, when all parts that change meter here agree on denominator and total beats. */
function agreedMeter(measures: readonly XmlElement[]): Meter | null {
  const meters = measures.flatMap((measure) => {
    const time = timeOf(measure);
    return time ? [readTime(time)] : [];
  });
  const first = meters[0];
  if (first && meters.some((meter) => meter.den !== first.den || stepsOf(meter) !== stepsOf(first))) {
    throw new Error("conflicting parts");
  }
  return first ?? null;
}

const isPickup = (measure: XmlElement) =>
  measure.attributes.get("implicit") === "yes" || measure.attributes.get("number") === "0";

export function readMeasures(parts: readonly (readonly XmlElement[])[]): Measure[] {
  const divisions = parts.map(() => 1);
  let meter: Meter = { groups: [4], den: 4 };
  let tempo = 120;
  let endings: readonly number[] | null = null;
  const result: Measure[] = [];
  for (let index = 0; index < parts[0]!.length; index += 1) {
    const measures = parts.map((part) => part[index]!);
    const scans = measures.map((measure, part) => {
      const scan = scanMeasure(measure, divisions[part]!);
      divisions[part] = scan.divisions;
      return scan;
    });
    meter = agreedMeter(measures) ?? meter;
    const longest = Math.max(...scans.map((scan) => scan.length));
    const own = index === 0 && isPickup(measures[0]!) && longest > 0 ? pickupMeter(longest, meter.den) : meter;
    const timing = measureTempo(scans.flatMap((scan) => scan.points), stepsOf(own), own.den, tempo);
    tempo = timing.carried;
    const read = readBarlines(measures, endings);
    endings = read.carried;
    result.push({ ...own, bpm: timing.bpm, points: timing.points, ...read.barlines, ...readSigns(measures) });
  }
  return result;
}
