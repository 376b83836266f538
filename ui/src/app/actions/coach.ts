// The practice coach's runs: a routine as one setlist, a play-back exercise, a pattern (or an
// assignment's) loaded and started from the Practice tab, and the adaptive trainer's tempo.
import { planEcho } from "../../practice/echoPlan";
import { action } from "../action";
import type { AppRuntime } from "../runtime";
import { guided } from "../coachState";
import { playing } from "../screenState";

/** Only from the Practice tab with no dialog, nothing playing or starting, nothing else holding the pattern. */
function canGuide(app: AppRuntime): boolean {
  const { screen, practice, coach } = app.state();
  return screen.tab === "practice" && screen.dialog === null && !playing(screen) && !practice.pairing && !practice.preparing && !practice.calibrating && !guided(coach);
}

export const guide = action({
  name: "guide",
  does: "Plays a routine's parts as one setlist; false when it cannot start now.",
  perform: async (app, plan) => {
    const first = plan.parts[0];
    if (!first || !canGuide(app)) return false;
    app.dispatch({ type: "summary", summary: null });
    app.dispatch({ type: "routine", routine: { plan, id: crypto.randomUUID(), played: 0, part: 0, rows: [] } });
    const started = await app.act.start(first.p, { program: plan.parts.map((part) => part.p) });
    if (!started) app.dispatch({ type: "routine", routine: null });
    return started;
  },
});

export const echo = action({
  name: "echo",
  does: "Plays a catalogue entry's example bar, then listens for it played back twice; false when it cannot start now.",
  perform: async (app, kind, index) => {
    if (!canGuide(app)) return false;
    const { patterns, settings } = app.state();
    const plan = planEcho(kind, index, patterns.pattern, settings.accuracy);
    app.dispatch({ type: "exercise", exercise: plan });
    const started = await app.act.start(plan.parts[0], { program: [...plan.parts], echo: true });
    if (!started) app.dispatch({ type: "exercise", exercise: null });
    return started;
  },
});

export const apply = action({
  name: "apply",
  does: "Loads a pattern as an undoable change, shows the Practice tab and starts it, as an assignment's run when a task is given; false when refused.",
  perform: async (app, pattern, task) => {
    if (playing(app.state().screen)) app.act.stop();
    if (app.act.patch(pattern) !== "applied") return false;
    app.act.setTab("practice");
    // Set before the start: the pattern stays the assignment's while it plays.
    if (task) app.dispatch({ type: "task", task });
    const started = await app.act.start();
    if (!started && task) app.dispatch({ type: "task", task: null });
    return started;
  },
});

export const adapt = action({
  name: "adapt",
  does: "The adaptive trainer's new tempo, set without an undo step while the pattern is still in adaptive mode.",
  perform: (app, bpm) => {
    const { screen, patterns } = app.state();
    if (screen.run && patterns.pattern.mode === "adaptive") app.act.patch({ bpm }, false);
  },
});
