// Repeats and endings unrolled into the sequence of measures played, normally or after a jump
// (where a repeat is played once unless its closing barline says after-jump="yes").
import type { Barlines } from "./measure";

export const maxExpansionSteps = 16384;

interface OpenRepeat {
  readonly from: number;
  pass: number;
}

/** For each repeat start, the measure whose backward barline closes it. */
function pairRepeats(measures: readonly Barlines[]): Map<number, number> {
  const closing = new Map<number, number>();
  const starts: number[] = [];
  measures.forEach((measure, index) => {
    if (measure.start) starts.push(index);
    if (measure.stop > 0) {
      const start = starts.pop();
      if (start !== undefined) closing.set(start, index);
    }
  });
  return closing;
}

export function expandRepeats(measures: readonly Barlines[], afterJump: boolean): number[] {
  const closing = pairRepeats(measures);
  const firstPass = (closer: Barlines | undefined) => (afterJump && closer && !closer.afterJump ? closer.stop : 1);
  const open: OpenRepeat[] = [];
  const played: number[] = [];
  let finished = 1;
  let steps = 0;
  for (let index = 0; index < measures.length; ) {
    steps += 1;
    if (steps > maxExpansionSteps) throw new Error("repeats");
    const measure = measures[index]!;
    if (measure.start && open[open.length - 1]?.from !== index) open.push({ from: index, pass: firstPass(measures[closing.get(index) ?? -1]) });
    // A backward repeat with no start before it repeats from the beginning.
    if (measure.stop > 0 && open.length === 0) open.push({ from: 0, pass: firstPass(measure) });
    const top = open[open.length - 1];
    if (measure.endings === null || measure.endings.includes(top ? top.pass : finished)) played.push(index);
    if (measure.stop > 0 && top) {
      if (top.pass < measure.stop) {
        top.pass += 1;
        index = top.from;
        continue;
      }
      finished = top.pass;
      open.pop();
    }
    index += 1;
  }
  if (played.length === 0 || open.length > 0) throw new Error("repeat");
  return played;
}
