// Applying what the photo dialog read.
import { markingChange } from "../../lens/markingChange";
import { action } from "../action";
import { playing } from "../screenState";

export const applyReading = action({
  name: "applyReading",
  does: "Sets the tempo, and the meter when given, from a read photo; clears the loaded preset and closes the dialog. Not while playing.",
  perform: (app, bpm, meter) => {
    const { screen, patterns } = app.state();
    if (playing(screen)) return false;
    if (app.act.patch(markingChange(patterns.pattern, bpm, meter)) !== "applied") return false;
    app.dispatch({ type: "loadSong", song: "" });
    app.act.closeDialog();
    return true;
  },
});
