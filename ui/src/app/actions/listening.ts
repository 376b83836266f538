// The microphone for practice: "Listen & analyze" on and off.
import { action } from "../action";
import type { AppRuntime } from "../runtime";

/** Opens the microphone in `mode` (0 closes it); a refusal shows the error text. */
export async function openMicrophone(app: AppRuntime, mode: number): Promise<void> {
  const room = app.studio.listening;
  try {
    await room.setMic(mode, app.state().settings.instrument);
  } catch {
    app.act.notice(app.t().error);
  }
  app.dispatch({ type: "mic", mode: room.listen });
}

export const listen = action({
  name: "listen",
  does: "Opens the microphone for onset analysis (on) or closes it; a refusal shows the error text.",
  perform: (app, on) => openMicrophone(app, on ? 1 : 0),
});
