// The play-back exercise: one bar of a catalogue pattern to listen to, then two bars to play it
// back with the click muted, graded like a challenge.
import { catalogue, catalogueSizes, type CatalogueKind } from "../model/catalogue";
import type { Instrument } from "../model/instruments";
import type { Pattern } from "../model/pattern";
import { stepLevel } from "./target";
import { reached, type EchoInfo, type GuidedRecord } from "./guidedRecord";

export interface EchoPlan {
  readonly echo: { readonly kind: CatalogueKind; readonly index: number; readonly goal: number };
  /** The example, then the answer. */
  readonly parts: readonly [Pattern, Pattern];
}

export const ANSWER_BARS = 2;

export function planEcho(kind: CatalogueKind, index: number, current: Pattern, goal: number): EchoPlan {
  const item: Pattern = { ...catalogue(kind, index), volume: current.volume, mute: current.mute };
  const example: Pattern = { ...item, count: 1, end: 1, mode: "normal" };
  const answer: Pattern = { ...item, count: 0, end: ANSWER_BARS, mode: "challenge", mute: true };
  return { echo: { kind, index, goal }, parts: [example, answer] };
}

/** What the answer's result records; `finished` is the engine having played it to its end. */
export function echoInfo(
  plan: EchoPlan,
  result: { readonly bars: number; readonly played: number; readonly score: number | null },
  finished: boolean,
): EchoInfo {
  const full = finished && result.bars === ANSWER_BARS;
  return { ...plan.echo, version: 1, full, met: full && reached(result, plan.echo.goal) };
}

export interface EchoProgress {
  /** Indices met at least once. */
  readonly passes: ReadonlySet<number>;
  /** Highest score by index. */
  readonly best: ReadonlyMap<number, number>;
  /** The first index not passed, at most the last. */
  readonly next: number;
}

export function echoProgress(records: readonly GuidedRecord[], kind: CatalogueKind, instrument: Instrument): EchoProgress {
  const passes = new Set<number>();
  const best = new Map<number, number>();
  for (const record of records) {
    const echo = record.echo;
    if (!echo || !echo.full || echo.kind !== kind || record.instrument !== instrument || record.score === null) continue;
    if (echo.met) passes.add(echo.index);
    best.set(echo.index, Math.max(best.get(echo.index) ?? 0, record.score));
  }
  const size = catalogueSizes[kind];
  let next = 0;
  while (next < size - 1 && passes.has(next)) next += 1;
  return { passes, best, next };
}

const carryLongest = 0.12;
const carryShare = 0.47;

/** Notes played just before the answer begins that belong to its first step, when that step sounds. */
export function carriedNotes(recent: readonly number[], change: number, answer: Pattern): number[] {
  if (stepLevel(answer, 0, 0) === 0) return [];
  const subdivision = 240 / answer.den / answer.unit / answer.bpm / answer.div;
  const lead = Math.min(carryLongest, carryShare * subdivision);
  return recent.filter((t) => t >= change - lead && t < change);
}
