// The assignment file: a practice goal with the pattern to play it on, exchanged between teacher
// and student. The pattern is reduced to what playing the goal needs, so no own click, seed or
// trainer setting ever travels with it.
import { withoutPrototypeMembers } from "../model/ownFields";
import { defaultPattern, ownClickSound, validatePattern, type Pattern } from "../model/pattern";
import { checkAssignment } from "../practice/guidedRecordCheck";
import type { Assignment } from "../practice/guidedRecord";
import { packMedia, storeMedia } from "./media";

export const assignmentType = "veltano.task";
const assignmentVersion = 1;

type Fields = Record<string, unknown>;

const isFields = (value: unknown): value is Fields => typeof value === "object" && value !== null && !Array.isArray(value);

/** The goal's own fields, checked ("assignment"). */
function taskFields(value: Fields): Assignment {
  checkAssignment(value);
  const { id, title, goal, bars, bpm } = value as unknown as Assignment;
  return { id, title, goal, bars, bpm };
}

/** Fails with "tempo or duration" when the goal's tempo or length does not fit the pattern. */
function checkFits(task: Assignment, pattern: Pattern): void {
  const firstRow = pattern.map[0];
  const fits =
    task.bpm === pattern.bpm &&
    (firstRow === undefined || firstRow[1] === task.bpm) &&
    (!pattern.score || task.bars <= pattern.score.order.length);
  if (!fits) throw new Error("tempo or duration");
}

/** The pattern a student plays: the teacher's rhythm as a challenge of the task's bars. */
function assignmentPattern(pattern: Pattern, bars: number): Pattern {
  const source = pattern as unknown as Fields;
  const derived: Fields = {};
  for (const [field, fallback] of Object.entries(defaultPattern())) derived[field] = source[field] ?? fallback;
  derived["tracks"] = pattern.tracks.map(({ steps, sound, gain }) => ({ steps, sound: sound === ownClickSound ? 0 : sound, gain }));
  Object.assign(derived, { mode: "challenge", end: bars, mute: false, volume: 0.78, gap: 0, random: 0, ramp: 0 });
  return validatePattern(derived);
}

function checkedAssignment(fields: Fields, value: unknown): { task: Assignment; pattern: Pattern } {
  const task = taskFields(fields);
  const pattern = validatePattern(value);
  checkFits(task, pattern);
  return { task, pattern: assignmentPattern(pattern, task.bars) };
}

export async function writeAssignment(task: Assignment, pattern: Pattern): Promise<string> {
  const checked = checkedAssignment(task as unknown as Fields, pattern);
  return packMedia({ type: assignmentType, version: assignmentVersion, ...checked.task, pattern: checked.pattern }, [checked.pattern]);
}

/** The task and its pattern from an assignment file's text; its score is stored when it came with it. */
export async function readAssignment(text: string): Promise<{ task: Assignment; pattern: Pattern }> {
  const value: unknown = JSON.parse(text, withoutPrototypeMembers);
  if (!isFields(value) || value["type"] !== assignmentType || value["version"] !== assignmentVersion) throw new Error("file");
  const checked = checkedAssignment(value, value["pattern"]);
  await storeMedia(value, [checked.pattern]);
  return checked;
}
