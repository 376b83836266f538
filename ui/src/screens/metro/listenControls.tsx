// "Listen & analyze" on the metronome tab: the microphone switch among the scene's tools and,
// while listening, the feedback button with the analysis text and the input level.
import { useApp } from "../appContext";
import { IconButton } from "../frame/iconButton";
import { analysisText } from "./analysis";

/** Block RMS at the meter's full scale. */
export const levelScale = 0.12;

export function MicSwitch() {
  const app = useApp();
  const on = app.listening.mic === 1;
  return <IconButton icon="mic" label={app.t.mic} aria-pressed={on} data-listen="" onClick={() => void app.listen(!on)} />;
}

export function ListenFeedback() {
  const app = useApp();
  const { t, listening } = app;
  if (listening.mic !== 1) return null;
  return (
    <button type="button" class="listen-feedback" onClick={() => app.modal("settings")}>
      <span>{analysisText(t, app.practice.hit, listening.estimate)}</span>
      <meter min={0} max={levelScale} value={Math.min(levelScale, listening.level)} aria-label={t.mic} />
    </button>
  );
}
