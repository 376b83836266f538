// What happens as a guided run moves on and ends: each routine part that was played becomes a
// silent record with its credited seconds, the routine's rows end in its summary, and the answer
// of a play-back exercise becomes a record with what it met.
import { echoInfo } from "../practice/echoPlan";
import { creditPart, routineCompleted } from "../practice/routineCredit";
import type { GuidedRecord } from "../practice/guidedRecord";
import type { SessionResult } from "../practice/segment";
import type { RunningRoutine } from "./coachState";
import { currentResult, guidedRecord, keepRecord } from "./guidedRecords";
import type { AppRuntime } from "./runtime";

const answerIndex = 1;

/** The playing part's record, when it counts; the routine with its credit and row added. */
function recordPart(app: AppRuntime, routine: RunningRoutine, result: SessionResult | null, full: boolean): RunningRoutine {
  const part = routine.plan.parts[routine.part];
  const credit = result && creditPart(routine, routine.part, result.seconds, full);
  const made = part && result && credit ? guidedRecord(app, result, part.p) : null;
  if (!made || !credit) return routine;
  const record = { ...made, seconds: credit.seconds, routine: credit.routine };
  void keepRecord(app, record);
  return { ...routine, played: credit.played, rows: [...routine.rows, record] };
}

/** Playback moved to item `index` of a guided run; true when a guided run took the change. */
export function guidedItemChanged(app: AppRuntime, index: number, result: SessionResult | null): boolean {
  const { routine, exercise } = app.state().coach;
  if (routine) {
    // Moving on means the part played to its end.
    app.dispatch({ type: "routine", routine: { ...recordPart(app, routine, result, true), part: index } });
    return true;
  }
  return exercise !== null;
}

/**
 * A guided run stops; `finished` when the engine played it to its end, at `end`; `silent` when it
 * shows no report (an interruption, the stage). False when none plays.
 */
export function concludeGuided(app: AppRuntime, finished: boolean, silent: boolean, end?: number): boolean {
  const { routine, exercise } = app.state().coach;
  if (routine) {
    const done = recordPart(app, routine, currentResult(app, end), finished);
    app.dispatch({ type: "routine", routine: null });
    // The large view belongs to the routine; the summary shows in the tab.
    app.act.leaveFull();
    app.dispatch({ type: "summary", summary: done.rows });
    app.act.modal("result");
    const last = done.rows[done.rows.length - 1];
    if (routineCompleted(finished, last?.routine?.finished === true, done.played)) void app.act.reviewPractice();
    return true;
  }
  if (!exercise) return false;
  const result = app.studio.song === answerIndex ? currentResult(app, end) : null;
  app.dispatch({ type: "exercise", exercise: null });
  const made = result && result.bars > 0 ? guidedRecord(app, result, exercise.parts[answerIndex]) : null;
  if (result && made) void reportExercise(app, { ...made, echo: echoInfo(exercise, result, finished) }, silent);
  return true;
}

/** The exercise's record, then, unless silent, its report; one played in full may lead to a rating request. */
async function reportExercise(app: AppRuntime, record: GuidedRecord, silent: boolean): Promise<void> {
  if (!(await keepRecord(app, record)) || silent) return;
  app.dispatch({ type: "practiceResult", result: record });
  app.act.modal("result");
  if (record.echo?.full && record.played > 0) await app.act.reviewPractice();
}
