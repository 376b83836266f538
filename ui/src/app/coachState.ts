// The guided runs of the practice coach as screen state: the routine playing with the records made
// so far, the play-back exercise playing, the last routine's summary, and the practice assignment
// loaded and playing.
import type { Pattern } from "../model/pattern";
import type { EchoPlan } from "../practice/echoPlan";
import type { Assignment, GuidedRecord } from "../practice/guidedRecord";
import type { RoutineRun } from "../practice/routineCredit";

export interface RunningRoutine extends RoutineRun {
  /** Index of the part playing among the plan's parts. */
  readonly part: number;
  /** Records made so far, in order. */
  readonly rows: readonly GuidedRecord[];
}

/** An assignment file as read: the task and the pattern it is played with. */
export interface LoadedAssignment {
  readonly task: Assignment;
  readonly pattern: Pattern;
}

export interface CoachState {
  readonly routine: RunningRoutine | null;
  readonly exercise: EchoPlan | null;
  /** The last routine's records, shown in its summary until it is closed. */
  readonly summary: readonly GuidedRecord[] | null;
  /** The assignment loaded on the Practice tab, until cleared. */
  readonly assignment: LoadedAssignment | null;
  /** The assignment playing now: its run's record carries it. */
  readonly task: Assignment | null;
}

export const idleCoach: CoachState = { routine: null, exercise: null, summary: null, assignment: null, task: null };

export type CoachChange =
  | { readonly type: "routine"; readonly routine: RunningRoutine | null }
  | { readonly type: "exercise"; readonly exercise: EchoPlan | null }
  | { readonly type: "summary"; readonly summary: readonly GuidedRecord[] | null }
  | { readonly type: "assignment"; readonly assignment: LoadedAssignment | null }
  | { readonly type: "task"; readonly task: Assignment | null };

export function coachReducer(state: CoachState, change: CoachChange): CoachState {
  switch (change.type) {
    case "routine":
      return { ...state, routine: change.routine };
    case "exercise":
      return { ...state, exercise: change.exercise };
    case "summary":
      return { ...state, summary: change.summary };
    case "assignment":
      return { ...state, assignment: change.assignment };
    case "task":
      return { ...state, task: change.task };
  }
}

/** A routine or an exercise plays: the pattern and the setlist are its own. */
export function guided(state: CoachState): boolean {
  return state.routine !== null || state.exercise !== null;
}

/** Beats are not felt during a routine's break or a play-back exercise. */
export function beatsStill(state: CoachState): boolean {
  if (state.exercise !== null) return true;
  const routine = state.routine;
  return routine !== null && routine.plan.parts[routine.part]?.kind === "pauseTime";
}
