// The microphone for practice: "Listen & analyze" on and off.
import { action } from "../action";

export const listen = action({
  name: "listen",
  does: "Opens the microphone for onset analysis (on) or closes it; a refusal shows the error text.",
  perform: async (app, on) => {
    const room = app.studio.listening;
    try {
      await room.setMic(on ? 1 : 0, app.state().settings.instrument);
    } catch {
      app.act.notice(app.t().error);
    }
    app.dispatch({ type: "mic", mode: room.listen });
  },
});
