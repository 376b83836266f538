// A file handed to the application from outside (a file manager opening it with Veltano) takes the
// path a file chosen in the interface takes; a backup asks first, since it merges into the history.
import { openedKind } from "../../files/openedKind";
import { action } from "../action";

export const openFile = action({
  name: "openFile",
  does: "Opens a file given from outside as the interface opens a chosen one: a score imports, a pattern file loads, an assignment goes to the Practice tab, a backup is restored once the user agrees.",
  perform: async (app, file) => {
    const kind = await openedKind(file);
    if (kind === "score") return app.act.loadScore(file);
    if (kind === "pattern") return app.act.importPattern(file);
    if (kind === "assignment") {
      app.act.setTab("practice");
      return app.act.loadAssignment(file);
    }
    const t = app.t();
    if (kind === "backup") {
      if (app.effects.ask(`${t.restore}: ${file.name}\n\n${t.fileHelp}`)) return app.act.restore(file);
      return;
    }
    return app.act.guard(async () => {
      throw new Error("file");
    });
  },
});
