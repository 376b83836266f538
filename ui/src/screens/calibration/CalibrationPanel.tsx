// The calibration dialog's body: counted clicks as a readout and five dots, the measured delay,
// the state's lines, the keep switch and the one main button.
import type { ListeningState } from "../../app/listeningState";
import type { Texts } from "../../texts";
import { useApp } from "../appContext";
import { SwitchField } from "../fields/switchField";
import "../dialogControls.css";
import "./calibration.css";

const needed = 5;

export interface CalibrationViewProps {
  readonly t: Texts;
  readonly listening: ListeningState;
  readonly headphones: boolean;
  /** The measured offset in seconds. */
  readonly offset: number;
  /** The microphone stayed on for practice. */
  readonly kept: boolean;
  readonly start: () => void;
  readonly close: () => void;
  readonly setKeep: (keep: boolean) => void;
}

function errorLine(t: Texts, probe: ListeningState["probe"]): string | null {
  if (probe === "permission") return t.error;
  if (probe === "device") return t.device;
  if (probe === "failed") return t.calRetry;
  return null;
}

export function CalibrationView({ t, listening, headphones, offset, kept, start, close, setKeep }: CalibrationViewProps) {
  const { probe, counted, keep } = listening;
  const done = probe === "done";
  const running = probe === "listening";
  const n = done ? needed : running ? Math.min(4, counted) : 0;
  const error = errorLine(t, probe);
  return (
    <div class="calibration" data-probe={probe}>
      <p class="calibration-readout">
        <strong>{n}</strong>
        <span>/ {needed}</span>
      </p>
      <div class="calibration-dots" aria-hidden="true">
        {Array.from({ length: needed }, (_, k) => (
          <span key={k} class={k < n ? "calibration-dot filled" : "calibration-dot"} />
        ))}
      </div>
      {done ? <p class="calibration-offset">{Math.round(offset * 1000)} ms</p> : null}
      {error ? (
        <p class="calibration-error" role="alert">
          {error}
        </p>
      ) : null}
      <p class="calibration-help">{done ? t.calApplied : headphones ? t.calPhones : t.calHelp}</p>
      {done ? null : <p class="calibration-privacy">{t.privacy}</p>}
      <SwitchField label={t.calKeep} checked={keep} disabled={running} onChange={(on) => setKeep(on)} />
      {done && kept ? <p class="calibration-kept">{`${t.mic} · ${t.on}`}</p> : null}
      <button type="button" class="calibration-main" onClick={running || done ? close : start}>
        {running ? t.stop : done ? t.done : t.start}
      </button>
    </div>
  );
}

export function CalibrationPanel() {
  const app = useApp();
  return (
    <CalibrationView
      t={app.t}
      listening={app.listening}
      headphones={app.settings.headphones}
      offset={app.studio.listening.offset}
      kept={app.listening.mic === 1}
      start={() => void app.calibrate()}
      close={() => app.closeDialog()}
      setKeep={(keep) => app.setCalibrationKeep(keep)}
    />
  );
}
