// Grading one batch of targets against the notes played for them: each note goes forward to the
// nearest target within its window, a second note on a target is an extra (the closer one counts).
import type { Tally } from "./tally";
import type { Target } from "./target";

const widestWindow = 0.2;
const windowShare = 0.47;

/** How far a note may lie from a target and still be its note, in seconds. */
export function matchWindow(target: Target): number {
  return Math.min(widestWindow, windowShare * target.span);
}

function inOrder(notes: readonly number[]): boolean {
  for (let k = 1; k < notes.length; k += 1) if ((notes[k] as number) < (notes[k - 1] as number)) return false;
  return true;
}

/** Grades `targets` (in time order) with `notes`; notes later than `limit` are left out. */
export function batch(targets: readonly Target[], notes: readonly number[], limit: number, tally: Tally): void {
  const sorted = inOrder(notes) ? notes : [...notes].sort((a, b) => a - b);
  const matched: (number | null)[] = new Array<number | null>(targets.length).fill(null);
  const doubled: boolean[] = new Array<boolean>(targets.length).fill(false);
  let index = 0;
  for (const note of sorted) {
    if (note > limit) continue;
    // Forward only, and only when strictly closer: a note halfway between goes to the earlier target.
    while (index + 1 < targets.length && Math.abs(note - (targets[index + 1] as Target).at) < Math.abs(note - (targets[index] as Target).at)) index += 1;
    const target = targets[index];
    if (!target || Math.abs(note - target.at) > matchWindow(target)) {
      tally.extra += 1;
      continue;
    }
    const held = matched[index];
    if (held === null || held === undefined) {
      matched[index] = note;
      continue;
    }
    doubled[index] = true;
    tally.extra += 1;
    if (Math.abs(note - target.at) < Math.abs(held - target.at)) matched[index] = note;
  }
  targets.forEach((target, k) => {
    const note = matched[k];
    tally.grade(target, note === null || note === undefined ? null : (note - target.at) * 1000, doubled[k] === true);
  });
  tally.trim();
}
