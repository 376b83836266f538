import { validatePattern, type Pattern } from "../model/pattern";
import type { Preset } from "./presets";
import { buildProgram, loadedIndex, nextIndex, shiftIndex, type ProgramEntry } from "./setlist";

// The step `select`, `next`, `shift` or `stage` takes through the presets in a given state of
// the application, decided without effects; the setlist controller carries it out.

export interface SetlistState {
  readonly presets: readonly Preset[];
  /** Identifier of the loaded preset, or empty. */
  readonly loaded: string;
  /** The stage layout is shown. */
  readonly stage: boolean;
  /** Playback is running or starting. */
  readonly running: boolean;
  /** Identifiers of the playing program's entries, or null when no setlist program plays. */
  readonly program: readonly string[] | null;
  /** Index of the playing program entry. */
  readonly programEntry: number;
  readonly assignment: boolean;
  readonly routine: boolean;
  readonly pairing: boolean;
  readonly backing: boolean;
  readonly calibrating: boolean;
  /** A backing track is being prepared. */
  readonly preparing: boolean;
}

export const idleSetlistState: Omit<SetlistState, "presets" | "loaded"> = {
  stage: false,
  running: false,
  program: null,
  programEntry: 0,
  assignment: false,
  routine: false,
  pairing: false,
  backing: false,
  calibrating: false,
  preparing: false,
};

export type SetlistStep =
  | { readonly kind: "ignore" }
  /** Move the playing program to this entry. */
  | { readonly kind: "jump"; readonly entry: number }
  /** Make the preset's pattern current; stop first and start again when `restart`. */
  | { readonly kind: "load"; readonly preset: Preset; readonly pattern: Pattern; readonly restart: boolean }
  /** No presets to step through: open the setlist dialog. */
  | { readonly kind: "dialog" }
  /** Show the stage layout; then play the program when there is one, or report why there is none. */
  | { readonly kind: "stage"; readonly program: readonly ProgramEntry[] | null; readonly failure: Error | null };

const ignore: SetlistStep = { kind: "ignore" };

export function selectStep(state: SetlistState, index: number): SetlistStep {
  if (state.assignment || state.routine || state.pairing) return ignore;
  const preset = state.presets[index];
  // The program runs from the staged preset on, so a preset is found in it by its identifier.
  if (state.program !== null) return { kind: "jump", entry: preset === undefined ? -1 : state.program.indexOf(preset.id) };
  if (preset === undefined || state.backing || state.calibrating) return ignore;
  return { kind: "load", preset, pattern: validatePattern(preset.p), restart: state.running };
}

export function shiftStep(state: SetlistState, n: number): SetlistStep {
  if (state.routine) return ignore;
  if (state.program !== null) return { kind: "jump", entry: state.programEntry + n };
  const target = shiftIndex(state.presets.length, loadedIndex(state.presets, state.loaded), n);
  return target === null ? ignore : selectStep(state, target);
}

export function nextStep(state: SetlistState): SetlistStep {
  if (state.routine) return ignore;
  if (state.stage) return shiftStep(state, 1);
  const target = nextIndex(state.presets.length, loadedIndex(state.presets, state.loaded));
  return target === null ? { kind: "dialog" } : selectStep(state, target);
}

/** An index with no preset still shows the stage, with the failure "empty" and no program. */
export function stageStep(state: SetlistState, index?: number): SetlistStep {
  if (state.running || state.preparing) return ignore;
  if (index === undefined) return { kind: "stage", program: null, failure: null };
  try {
    return { kind: "stage", program: buildProgram(state.presets, index), failure: null };
  } catch (error) {
    return { kind: "stage", program: null, failure: error as Error };
  }
}
