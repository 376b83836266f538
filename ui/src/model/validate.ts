import { modeNames } from "./choices";
import { defaultPattern } from "./defaults";
import { checkTempoMap } from "./tempoMap";
import { roundTempo } from "./tempo";
import { maxPlayedBars, maxScoreMeasures } from "./scoreLimits";
import { ownClickSound } from "./sounds";
import type { Pattern, ScoreReference, Track } from "./types";

const hexKey = /^[0-9a-f]{64}$/;
const polyText = /^(0|[1-9]\d?):([1-9]\d?)$/;
const denominators = new Set([1, 2, 4, 8, 16, 32]);
const units = new Set([0.5, 1, 1.5, 2]);

type Fields = Readonly<Record<string, unknown>>;

const isRecord = (value: unknown): value is Fields =>
  typeof value === "object" && value !== null && !Array.isArray(value);
const isWhole = (value: unknown, low: number, high: number): boolean =>
  typeof value === "number" && Number.isInteger(value) && value >= low && value <= high;
const isFraction = (value: unknown): boolean =>
  typeof value === "number" && Number.isFinite(value) && value >= 0 && value <= 1;
const isTempo = (value: unknown): boolean => typeof value === "number" && value === roundTempo(value);
const isGrouping = (value: unknown): value is number[] =>
  Array.isArray(value) && value.length <= 32 && value.every((size) => isWhole(size, 1, 32));
const sum = (values: readonly number[]): number => values.reduce((a, b) => a + b, 0);
const isAbsent = (value: unknown): boolean => value === undefined || value === null;

function validPoly(value: string): boolean {
  const match = polyText.exec(value);
  return match !== null && Number(match[1]) <= 16 && Number(match[2]) <= 16;
}

function validTrack(track: unknown, length: number): boolean {
  return (
    isRecord(track) &&
    isWhole(track["sound"], 0, ownClickSound) &&
    isFraction(track["gain"]) &&
    Array.isArray(track["steps"]) &&
    track["steps"].length === length &&
    track["steps"].every((level) => isWhole(level, 0, 2))
  );
}

function fieldsValid(p: Fields): boolean {
  return (
    isGrouping(p["groups"]) &&
    typeof p["poly"] === "string" &&
    typeof p["mute"] === "boolean" &&
    isFraction(p["volume"]) &&
    (modeNames as readonly unknown[]).includes(p["mode"]) &&
    isTempo(p["limit"]) &&
    isWhole(p["end"], 0, 100000) &&
    isWhole(p["every"], 1, 60) &&
    isWhole(p["gap"], 0, 32) &&
    isWhole(p["random"], 0, 99) &&
    isWhole(p["ramp"], -30, 30) &&
    (p["seed"] === undefined || isWhole(p["seed"], 0, 4294967295))
  );
}

function rhythmValid(p: Fields, groups: readonly number[]): boolean {
  const length = sum(groups);
  const tracks = p["tracks"];
  return (
    length >= 1 &&
    length <= 32 &&
    denominators.has(p["den"] as number) &&
    units.has(p["unit"] as number) &&
    isTempo(p["bpm"]) &&
    isWhole(p["div"], 1, 8) &&
    isWhole(p["swing"], 50, 80) &&
    isWhole(p["count"], 0, 4) &&
    validPoly(p["poly"] as string) &&
    Array.isArray(tracks) &&
    tracks.length >= 1 &&
    tracks.length <= 16 &&
    tracks.every((track) => validTrack(track, length)) &&
    checkTempoMap(p["map"])
  );
}

function accentsValid(p: Fields): boolean {
  const accents = p["accents"];
  if (isAbsent(accents)) return true;
  const map = p["map"] as readonly (readonly unknown[])[];
  return (
    Array.isArray(accents) &&
    accents.length === map.length &&
    accents.every((grouping, index) => isGrouping(grouping) && sum(grouping) === map[index]?.[2])
  );
}

function scoreValid(p: Fields): boolean {
  const score = p["score"];
  if (isAbsent(score)) return true;
  if (!isRecord(score) || (p["map"] as readonly unknown[]).length === 0) return false;
  const { key, title, order } = score;
  return (
    typeof key === "string" &&
    hexKey.test(key) &&
    typeof title === "string" &&
    title.length <= 128 &&
    Array.isArray(order) &&
    order.length >= 1 &&
    order.length <= maxPlayedBars &&
    order.every((measure) => isWhole(measure, 0, maxScoreMeasures - 1))
  );
}

/** Checks a stored or received pattern field by field; unknown extra fields pass through untouched. */
export function validatePattern(value: unknown): Pattern {
  if (!isRecord(value)) throw new Error("invalid");
  const key = value["sampleKey"];
  if (!isAbsent(key) && !(typeof key === "string" && hexKey.test(key))) throw new Error("sample");
  if (!fieldsValid(value)) throw new Error("invalid");
  if (!rhythmValid(value, value["groups"] as number[])) throw new Error("invalid");
  if (!accentsValid(value)) throw new Error("accent");
  if (!scoreValid(value)) throw new Error("score");
  const pattern = value as unknown as Pattern;
  // Without its sample the own click cannot sound: fall back to the first built-in click.
  if (isAbsent(key) && pattern.tracks.some((track) => track.sound === ownClickSound)) {
    const tracks: Track[] = pattern.tracks.map((track) =>
      track.sound === ownClickSound ? { ...track, sound: 0 } : track,
    );
    return { ...pattern, tracks };
  }
  return pattern;
}

/** A checked pattern with a score reference added: only the reference needs checking. */
export function withScore(pattern: Pattern, score: ScoreReference): Pattern {
  const scored = { ...pattern, score };
  if (!scoreValid(scored as unknown as Fields)) throw new Error("score");
  return scored;
}

const rhythmFields = [
  "bpm",
  "groups",
  "den",
  "unit",
  "div",
  "swing",
  "count",
  "poly",
  "gap",
  "random",
  "ramp",
  "every",
  "limit",
  "map",
  "accents",
  "end",
  "seed",
] as const;

/** The rhythm alone, for other players: volume, mute, mode, score and own sample are left out. */
export function shareablePattern(value: unknown): Pattern {
  const source = validatePattern(value);
  const shared: Record<string, unknown> = { ...defaultPattern() };
  for (const field of rhythmFields) {
    const fieldValue = source[field];
    if (fieldValue !== null && fieldValue !== undefined) shared[field] = fieldValue;
  }
  shared["tracks"] = source.tracks.map((track) => ({
    steps: track.steps,
    sound: track.sound === ownClickSound ? 0 : track.sound,
    gain: track.gain,
  }));
  return validatePattern(shared);
}
