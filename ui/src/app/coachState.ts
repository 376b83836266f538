// The guided runs of the practice coach as screen state: the routine playing with the records made
// so far, the play-back exercise playing, and the last routine's summary.
import type { EchoPlan } from "../practice/echoPlan";
import type { GuidedRecord } from "../practice/guidedRecord";
import type { RoutineRun } from "../practice/routineCredit";

export interface RunningRoutine extends RoutineRun {
  /** Index of the part playing among the plan's parts. */
  readonly part: number;
  /** Records made so far, in order. */
  readonly rows: readonly GuidedRecord[];
}

export interface CoachState {
  readonly routine: RunningRoutine | null;
  readonly exercise: EchoPlan | null;
  /** The last routine's records, shown in its summary until it is closed. */
  readonly summary: readonly GuidedRecord[] | null;
}

export const idleCoach: CoachState = { routine: null, exercise: null, summary: null };

export type CoachChange =
  | { readonly type: "routine"; readonly routine: RunningRoutine | null }
  | { readonly type: "exercise"; readonly exercise: EchoPlan | null }
  | { readonly type: "summary"; readonly summary: readonly GuidedRecord[] | null };

export function coachReducer(state: CoachState, change: CoachChange): CoachState {
  switch (change.type) {
    case "routine":
      return { ...state, routine: change.routine };
    case "exercise":
      return { ...state, exercise: change.exercise };
    case "summary":
      return { ...state, summary: change.summary };
  }
}

/** A routine or an exercise plays: the pattern and the setlist are its own. */
export function guided(state: CoachState): boolean {
  return state.routine !== null || state.exercise !== null;
}
