// The "Hand motion" dialog: the camera watching the player's hands in eight lanes, the downstrokes
// counted and, while the click runs, graded early, on time or late against the beat.
import { useState } from "preact/hooks";
import { motionCamera } from "../../lens/camera";
import { useApp } from "../appContext";
import { CameraView } from "../camera/CameraView";
import "../dialogControls.css";
import "./motion.css";

const lanes = [0, 1, 2, 3, 4, 5, 6, 7];

export function MotionDialog() {
  const app = useApp();
  const { t, motion, screen, listening } = app;
  // The camera is asked for; it is live once the application watches it.
  const [wanted, setWanted] = useState(false);
  const running = screen.run || screen.starting;
  const { counts } = motion;
  const beat = screen.run ? screen.beat : null;
  const beatLine = beat ? (beat.bar < 0 ? t.count : String(beat.beat + 1)) : "—";

  const lanesOverlay = (
    <div class="motion-lanes" aria-hidden="true">
      {lanes.map((lane) =>
        lane === motion.lane ? (
          // Keyed by the stroke count, so every new stroke starts the flash again.
          <span key={`flash-${counts.strokes}`} class="motion-lane" data-flash="" />
        ) : (
          <span key={`lane-${lane}`} class="motion-lane" />
        ),
      )}
    </div>
  );

  return (
    <div class="motion-panel">
      <p class="motion-help">{t.motionHelp}</p>
      <div class="motion-sources">
        <button type="button" class="motion-camera" aria-pressed={wanted} onClick={() => setWanted(!wanted)}>
          {t.camera}
        </button>
        <button type="button" class="motion-reset" aria-label={t.clear} title={t.clear} disabled={!motion.camera || running} onClick={() => app.resetMotion()}>
          ↺
        </button>
      </div>
      {wanted ? (
        <CameraView
          wish={motionCamera}
          facing="user"
          switchLabel={`${t.camera} ⇄`}
          overlay={lanesOverlay}
          onLive={(video) => void app.watchMotion(video)}
          onHidden={() => setWanted(false)}
          onFail={() => {
            setWanted(false);
            app.notice(t.error);
          }}
        />
      ) : (
        <div class="motion-idle" aria-hidden="true">
          {lanesOverlay}
        </div>
      )}
      <dl class="motion-figures">
        <div class="motion-figure motion-strokes">
          <dt>{t.strikes}</dt>
          <dd data-count="strokes">{counts.strokes}</dd>
        </div>
        <div class="motion-figure">
          <dt>fps</dt>
          <dd data-count="fps">{motion.fps === null ? "—" : motion.fps}</dd>
        </div>
        <div class="motion-figure">
          <dt>{t.early}</dt>
          <dd data-count="early">{counts.early}</dd>
        </div>
        <div class="motion-figure">
          <dt>{t.center}</dt>
          <dd data-count="center">{counts.center}</dd>
        </div>
        <div class="motion-figure">
          <dt>{t.late}</dt>
          <dd data-count="late">{counts.late}</dd>
        </div>
      </dl>
      <div class="motion-run">
        <label class="practice-switch motion-listen">
          <input type="checkbox" checked={listening.mic === 1} onChange={(event) => void app.motionListen(event.currentTarget.checked)} />
          <span>{t.mic}</span>
        </label>
        <p class="motion-beat" aria-live="off">
          <span class="motion-tempo">{app.shownTempo}</span>
          <span> BPM · </span>
          <span class="motion-beat-number" title={t.beatNumber}>
            {beatLine}
          </span>
        </p>
        <button type="button" class="primary motion-start" onClick={() => app.transport()}>
          {running ? t.stop : t.start}
        </button>
      </div>
    </div>
  );
}
