import type { Pattern, StepLevel } from "./types";

/** Pressing a step cycles rest → weak → strong → rest. */
export function nextLevel(level: number): StepLevel {
  return level === 0 ? 1 : level === 1 ? 2 : 0;
}

/** The change for a new swing from the editor: swing needs an even subdivision, so an odd one becomes 2. */
export function swingChange(pattern: Pattern, swing: number): Partial<Pattern> {
  return pattern.div % 2 === 1 ? { swing, div: 2 } : { swing };
}
