// The played order of measure indices: repeats and endings, then D.C., D.S., To Coda and Fine.
import { maxPlayedBars } from "../model/scoreLimits";
import { expandRepeats } from "./repeatExpansion";
import type { Direction, Measure } from "./measure";

function uniqueSigns(measures: readonly Measure[], kind: "segno" | "coda"): Map<string, number> {
  const at = new Map<string, number>();
  measures.forEach((measure, index) => {
    const name = measure[kind];
    if (name === null) return;
    if (at.has(name)) throw new Error("duplicate sign");
    at.set(name, index);
  });
  return at;
}

export function playOrder(measures: readonly Measure[]): number[] {
  const normal = expandRepeats(measures, false);
  if (!measures.some((measure) => measure.back || measure.to)) return normal;
  const afterJump = expandRepeats(measures, true);
  const segni = uniqueSigns(measures, "segno");
  const codas = uniqueSigns(measures, "coda");
  if (measures.some((measure) => measure.fine && measure.fine.value !== "yes")) throw new Error("partial final note");
  const firstPosition = new Map<number, number>();
  afterJump.forEach((index, position) => {
    if (!firstPosition.has(index)) firstPosition.set(index, position);
  });
  const hasBack = measures.some((measure) => measure.back);

  // Where each direction leads, in the after-jump sequence: D.C. and D.S. back, To Coda forward.
  const landing = (direction: Direction, from: number, back: boolean): number => {
    const target = direction.target === null ? 0 : (back ? segni : codas).get(direction.target);
    const position = target === undefined ? undefined : firstPosition.get(target);
    if (target === undefined || position === undefined || (back ? target > from : target <= from)) {
      throw new Error("missing or reversed sign");
    }
    return position;
  };
  const landings = measures.map((measure, index) => ({
    back: measure.back ? landing(measure.back, index, true) : null,
    to: measure.to ? landing(measure.to, index, false) : null,
  }));

  const visits = new Map<number, number>();
  const order: number[] = [];
  let sequence = normal;
  let jumped = false;
  for (let position = 0; position < sequence.length; ) {
    const index = sequence[position]!;
    const measure = measures[index]!;
    const visit = (visits.get(index) ?? 0) + 1;
    visits.set(index, visit);
    if (order.push(index) > maxPlayedBars) throw new Error("jump limit");
    const applies = (visitsGiven: readonly number[] | null, byDefault: boolean) =>
      visitsGiven === null ? byDefault : visitsGiven.includes(visit);
    const fine = measure.fine !== null && applies(measure.fine.visits, jumped);
    const back = measure.back !== null && applies(measure.back.visits, visit === 1);
    const to = measure.to !== null && applies(measure.to.visits, hasBack ? jumped && visit >= 2 : visit === 2);
    if (Number(fine) + Number(back) + Number(to) > 1) throw new Error("ambiguous direction");
    if (fine) break;
    const landingAt = back ? landings[index]!.back : to ? landings[index]!.to : null;
    if (landingAt === null) {
      position += 1;
      continue;
    }
    sequence = afterJump;
    jumped = true;
    position = landingAt;
  }
  return order;
}
