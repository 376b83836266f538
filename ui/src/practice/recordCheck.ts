// The check of a practice record read from a backup, field by field; each failure names what failed.
import { INSTRUMENTS } from "../model/instruments";
import { roundTempo, validatePattern, type Pattern } from "../model/pattern";
import { FAULT_KINDS } from "./coach";
import { ON_TIME_MS } from "./grading";
import { checkGuidedFields } from "./guidedRecordCheck";
import { checkMotion } from "./motionCheck";
import { stepLevel } from "./target";

type Fields = Record<string, unknown>;

const isRecord = (value: unknown): value is Fields => typeof value === "object" && value !== null && !Array.isArray(value);
const isFiniteNumber = (value: unknown): value is number => typeof value === "number" && Number.isFinite(value);
const isWhole = (value: unknown, low: number, high: number): value is number =>
  Number.isInteger(value) && (value as number) >= low && (value as number) <= high;
const isRoundedTempo = (value: unknown): value is number => isFiniteNumber(value) && roundTempo(value) === value;
const dayPattern = /^\d{4}-\d{2}-\d{2}$/;

function fail(word: string): never {
  throw new Error(word);
}

/** A drill or reprise: absent, or a pattern that passes the pattern check (its word on failure). */
function patternField(value: unknown): Pattern | undefined {
  return value === undefined ? undefined : validatePattern(value);
}

/** The fields a focus and a comparison share. */
function checkPosition(position: Fields, div: unknown, score: unknown): void {
  const ok =
    score !== null &&
    score !== undefined &&
    isWhole(div, 1, 8) &&
    isWhole(position["sub"], 0, div - 1) &&
    isWhole(position["beat"], 0, 31) &&
    isWhole(position["total"], 1, Infinity) &&
    isWhole(position["clean"], 0, position["total"] as number) &&
    isRoundedTempo(position["bpm"]);
  if (!ok) fail("position");
}

function sounds(pattern: Pattern, beat: number): boolean {
  return stepLevel(pattern, 0, beat) !== 0;
}

function checkFocus(record: Fields, focus: Fields, drill: Pattern | undefined): void {
  if (!drill) fail("focus");
  checkPosition(focus, drill.div, record["score"]);
  const { beat, kind, count, total, clean, ms } = focus as Record<string, unknown>;
  const bars = record["bars"];
  const ok =
    record["weak"] === beat &&
    isWhole(beat, 0, 31) &&
    sounds(drill, beat) &&
    isFiniteNumber(bars) &&
    isWhole(record["weakBar"], 0, bars - 1) &&
    (FAULT_KINDS as readonly unknown[]).includes(kind) &&
    isWhole(count, 1, (total as number) - (clean as number)) &&
    isFiniteNumber(ms) &&
    isWhole(ms, -200, 200) &&
    (kind === "early" ? ms <= -ON_TIME_MS : kind === "late" ? ms >= ON_TIME_MS : ms === 0);
  if (!ok) fail("focus");
}

function checkComparison(record: Fields, comparison: Fields): void {
  checkPosition(comparison, comparison["div"], record["score"]);
  if (!(isWhole(comparison["attempts"], 1, Infinity) && isWhole(comparison["now"], 0, comparison["attempts"]))) fail("comparison");
}

function checkReprise(comparison: Fields | undefined, reprise: Pattern): void {
  const ok =
    comparison !== undefined &&
    comparison["now"] === comparison["attempts"] &&
    (comparison["attempts"] as number) >= 8 &&
    reprise.bpm === comparison["bpm"] &&
    reprise.div === comparison["div"] &&
    sounds(reprise, comparison["beat"] as number) &&
    reprise.score === null &&
    reprise.map.length === 0 &&
    reprise.count === 1 &&
    reprise.mode === "challenge" &&
    reprise.end === 8;
  if (!ok) fail("reprise");
}

const finiteFields = ["at", "start", "bpm", "seconds", "bars", "played", "mae", "jitter", "early", "late", "mean", "miss", "extra", "best", "weak"] as const;

/** Throws Error(word) naming the first thing wrong with a stored record. */
export function checkRecord(value: unknown): void {
  if (!isRecord(value)) fail("session");
  const drill = patternField(value["drill"]);
  const reprise = patternField(value["reprise"]);
  const focus = value["focus"];
  const comparison = value["comparison"];
  if (focus !== undefined) {
    if (!isRecord(focus)) fail("focus");
    checkFocus(value, focus, drill);
  }
  if (comparison !== undefined) {
    if (!isRecord(comparison)) fail("comparison");
    checkComparison(value, comparison);
  }
  if (reprise) checkReprise(comparison as Fields | undefined, reprise);
  const ungraded = value["ungraded"];
  if (ungraded !== undefined && !(value["score"] === null && (ungraded === "check" || ungraded === "incomplete"))) fail("ungraded");
  checkGuidedFields(value);
  if (value["motion"] !== undefined) checkMotion(value["motion"]);
  const offsets = value["offsets"];
  const score = value["score"];
  const ok =
    (value["weakBar"] === undefined || Number.isInteger(value["weakBar"])) &&
    (offsets === undefined || (Array.isArray(offsets) && offsets.length <= 128 && offsets.every(isFiniteNumber))) &&
    finiteFields.every((field) => isFiniteNumber(value[field])) &&
    (value["seconds"] as number) >= 0 &&
    (score === undefined || score === null || (isFiniteNumber(score) && score >= 0 && score <= 100)) &&
    isRoundedTempo(value["bpm"]) &&
    typeof value["id"] === "string" &&
    value["id"] !== "" &&
    (INSTRUMENTS as readonly unknown[]).includes(value["instrument"]) &&
    typeof value["day"] === "string" &&
    dayPattern.test(value["day"]);
  if (!ok) fail("session");
}
