// Starting and stopping the click, and taps for grading.
import { action } from "../action";
import { concludeGuided } from "../guidedRuns";
import { concludeTask } from "../taskRun";
import { plain, pressed } from "../keyConditions";
import type { AppRuntime } from "../runtime";
import { playing } from "../screenState";
import { segmentResult } from "./practice";

export const start = action({
  name: "start",
  does: "Starts the current pattern, or the one given; false when ignored, refused or stopped while opening (a failure shows the general error text).",
  perform: async (app, pattern, options) => {
    const { screen, patterns, settings } = app.state();
    if (playing(screen)) return false;
    app.dispatch({ type: "starting" });
    const played = pattern ?? patterns.pattern;
    // The practice timer plays for the daily practice minutes.
    const seconds = played.mode === "timer" ? settings.minutes * 60 : 0;
    let started = false;
    await app.act.guard(async () => {
      started = await app.studio.start(played, { seconds, ...options });
    });
    app.dispatch({ type: "startSettled", started });
    return started;
  },
});

/** Ends playback and any setlist program; the beat clears. */
export function halt(app: AppRuntime): void {
  app.studio.stop();
  app.setlist.stopped();
  app.dispatch({ type: "stopped" });
}

export const stop = action({
  name: "stop",
  does: "Stops playback and any setlist program; the beat clears and the run's practice is recorded (silently on the stage or when asked); a guided run or an assignment records its own way.",
  perform: (app, silent = false) => {
    const { screen } = app.state();
    const quiet = silent || screen.view === "stage";
    if (concludeGuided(app, false, quiet) || concludeTask(app, false, quiet)) return halt(app);
    const studio = app.studio;
    const result = segmentResult(app);
    const pattern = studio.program?.[studio.song] ?? studio.p;
    const backing = studio.backing;
    halt(app);
    if (result && pattern) void app.act.recordPractice(result, { pattern, song: screen.song, silent: quiet, backing });
  },
});

export const transport = action({
  name: "transport",
  does: "The start/stop button: stops when running or starting, else starts.",
  key: (press, state) => pressed(press, " ") && plain(press) && !state.dialog && !state.onButton,
  perform: (app) => {
    if (playing(app.state().screen)) app.act.stop();
    else void app.act.start();
  },
});

export const gradeTap = action({
  name: "gradeTap",
  does: "A tap, taken now less the output latency: graded during a run, a tempo estimate before one.",
  key: (press, state) => pressed(press, "Enter") && plain(press) && state.running && !state.onButton,
  perform: (app) => app.studio.listening.hit(),
});
