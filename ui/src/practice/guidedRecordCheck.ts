// The checks of a stored record's routine, play-back and assignment fields; each failure names
// what failed.
import { catalogue, catalogueSizes, type CatalogueKind } from "../model/catalogue";
import { roundTempo } from "../model/pattern";
import { longestTitle, mostTaskBars } from "./guidedRecord";

type Fields = Record<string, unknown>;

const isFields = (value: unknown): value is Fields => typeof value === "object" && value !== null && !Array.isArray(value);
const isWhole = (value: unknown, low: number, high: number): value is number =>
  Number.isInteger(value) && (value as number) >= low && (value as number) <= high;
const isBoolean = (value: unknown): value is boolean => typeof value === "boolean";

function fail(word: string): never {
  throw new Error(word);
}

const dailyKinds = ["warmUp", "mainSet", "recap"] as const;
const longestId = 64;

export function checkRoutine(routine: unknown): void {
  if (!isFields(routine)) fail("routine");
  const { id, index, total, kind, full, finished } = routine;
  const ok =
    typeof id === "string" &&
    id.length >= 1 &&
    id.length <= longestId &&
    isWhole(total, 2, 12) &&
    isWhole(index, 1, total) &&
    isBoolean(full) &&
    finished === (full && index === total) &&
    (kind === "repetition" || (total === dailyKinds.length && kind === dailyKinds[index - 1]));
  if (!ok) fail("routine");
}

const isKind = (kind: unknown): kind is CatalogueKind => typeof kind === "string" && Object.hasOwn(catalogueSizes, kind);

const met = (record: Fields, goal: number) =>
  typeof record["played"] === "number" && record["played"] > 0 && typeof record["score"] === "number" && record["score"] >= goal;

export function checkEcho(record: Fields, echo: unknown): void {
  if (!isFields(echo)) fail("echo");
  const { kind, index, goal, version, full } = echo;
  const bars = record["bars"];
  const ok =
    version === 1 &&
    isKind(kind) &&
    isWhole(index, 0, catalogueSizes[kind] - 1) &&
    isWhole(goal, 50, 100) &&
    isBoolean(full) &&
    isWhole(bars, 1, 2) &&
    (!full || bars === 2) &&
    record["bpm"] === catalogue(kind, index).bpm &&
    echo["met"] === (full && met(record, goal));
  if (!ok) fail("echo");
}

const assignmentId = /^[0-9a-fA-F-]{36}$/;

/** An assignment's own fields, as written to and read from its file. */
export function checkAssignment(value: unknown): void {
  if (!isFields(value)) fail("assignment");
  const { id, title, goal, bars, bpm } = value;
  const ok =
    typeof id === "string" &&
    assignmentId.test(id) &&
    typeof title === "string" &&
    title.trim() === title &&
    title.length >= 1 &&
    title.length <= longestTitle &&
    isWhole(goal, 1, 100) &&
    isWhole(bars, 1, mostTaskBars) &&
    typeof bpm === "number" &&
    roundTempo(bpm) === bpm;
  if (!ok) fail("assignment");
}

export function checkTask(record: Fields, task: unknown): void {
  if (!isFields(task)) fail("task");
  try {
    checkAssignment(task);
  } catch {
    fail("task");
  }
  const { complete, goal } = task;
  if (!isBoolean(complete) || task["met"] !== (complete && met(record, goal as number))) fail("task");
}

/** The routine, play-back and assignment fields a record carries, each checked when present. */
export function checkGuidedFields(record: Fields): void {
  if (record["routine"] !== undefined) checkRoutine(record["routine"]);
  if (record["echo"] !== undefined) checkEcho(record, record["echo"]);
  if (record["task"] !== undefined) checkTask(record, record["task"]);
}
