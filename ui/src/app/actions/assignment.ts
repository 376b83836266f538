// Practice assignments: the teacher's current pattern with a goal saved as a file, and a student's
// file loaded onto the Practice tab until cleared.
import { readAssignment, writeAssignment } from "../../files/assignmentFile";
import { maxExchangeFileBytes } from "../../files/fileLimits";
import { action } from "../action";
import { playing } from "../screenState";

const assignmentName = "lesson.veltano-task";

export const exportAssignment = action({
  name: "exportAssignment",
  does: 'Saves the current pattern as an assignment of the given title, bars and goal ("lesson.veltano-task"), under a new identifier; not while playing.',
  perform: (app, goal) =>
    app.act.guard(async () => {
      const { screen, patterns } = app.state();
      if (playing(screen)) return;
      const pattern = patterns.pattern;
      const text = await writeAssignment({ id: crypto.randomUUID(), ...goal, bpm: pattern.bpm }, pattern);
      await app.effects.saveDocument(assignmentName, new Blob([text], { type: "application/json" }));
    }),
});

export const loadAssignment = action({
  name: "loadAssignment",
  does: "Reads an assignment file onto the Practice tab; a file above 15 000 000 bytes is refused unread.",
  perform: (app, file) =>
    app.act.guard(async () => {
      if (file.size > maxExchangeFileBytes) throw new Error("file size");
      app.dispatch({ type: "assignment", assignment: await readAssignment(await file.text()) });
    }),
});

export const clearAssignment = action({
  name: "clearAssignment",
  does: "Puts the loaded assignment away: the Practice tab offers to make one again.",
  perform: (app) => app.dispatch({ type: "assignment", assignment: null }),
});
