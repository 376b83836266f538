// The daily routine: a warm-up below the working tempo, the main practice on the player's exercise,
// a break, and a review of the weak bar when it fits, all within the daily minutes.
import { barSeconds, roundTempo, type Pattern } from "../model/pattern";
import type { Settings } from "../storage/settings";
import type { CoachPlan } from "./coachPlan";
import { breakPart } from "./breakPart";
import { figureOf } from "./figure";
import { levelledBase, playingPart, routinePlan, type RoutinePart, type RoutinePlan } from "./routinePlan";
import { shapedPattern } from "./drill";

const warmUpShare = 0.15;
const reviewShare = 0.25;
const warmUpTempo = 0.8;
const reviewTempo = 0.9;
const missedGoalTempo = 0.97;
const breakShare = 0.05;
const longestBreak = 45;

/** A part taking about `share` of the routine: whole bars, one of them the count-in. */
function sharePart(kind: RoutinePart["kind"], p: Pattern, total: number, share: number): RoutinePart {
  return playingPart(kind, p, Math.max(1, Math.floor((total * share) / barSeconds(p)) - 1), 1);
}

export function planDailyRoutine(
  current: Pattern,
  settings: Pick<Settings, "minutes" | "goal" | "accuracy">,
  plan: CoachPlan,
  tailored: Pattern,
): RoutinePlan {
  const total = 60 * settings.minutes;
  const base = levelledBase(current);
  const last = plan.last;
  const missed = last && last.score !== null && last.score < settings.accuracy;
  const v = roundTempo(Math.min(settings.goal, plan.next, missed ? missedGoalTempo * last.bpm : 400));
  const warmUp = sharePart("warmUp", { ...base, bpm: roundTempo(warmUpTempo * v) }, total, warmUpShare);
  const main = shapedPattern(base, figureOf(tailored, 0), v);
  const drill = last?.drill ? shapedPattern(base, figureOf(last.drill, 0), Math.min(v, last.drill.bpm)) : null;
  const drilled = drill !== null && 2 * barSeconds(drill) <= reviewShare * total;
  const review = sharePart("recap", drilled ? drill : { ...main, bpm: roundTempo(reviewTempo * v) }, total, reviewShare);
  const rest = total - warmUp.seconds - review.seconds;
  // At the slowest tempos the other parts can leave less than a bar; the main practice keeps one.
  const mainBars = Math.max(1, Math.floor((rest - Math.min(breakShare * total, longestBreak)) / barSeconds(main)) - 1);
  const mainSet = playingPart("mainSet", main, mainBars, 1);
  const pause = breakPart(rest - mainSet.seconds);
  const parts = pause ? [warmUp, mainSet, pause, review] : [warmUp, mainSet, review];
  return routinePlan(parts, drilled ? (last?.weakBar ?? null) : null);
}
