// The metronome tab's rows under the scene: counter, transport, sound bar and tap pad.
import { soundName, ownClickSound } from "../../model/pattern";
import { useApp } from "../appContext";
import { Icon } from "../frame/icons";
import { IconButton } from "../frame/iconButton";
import { analysisText } from "./analysis";
import { StartStop } from "./startStop";

export function meterText(groups: readonly number[], den: number): string {
  return `${groups.reduce((sum, beats) => sum + beats, 0)}/${den}`;
}

export function BarCounter() {
  const { screen, t } = useApp();
  const beat = screen.beat;
  // Stopped, the counter keeps its place, so starting moves nothing under the pointer.
  if (!screen.run || !beat)
    return (
      <p class="bar-counter" data-idle="" aria-hidden="true">
        <span>{t.bar}</span>
        <strong>1</strong>
      </p>
    );
  const countIn = beat.bar < 0;
  return (
    <p class="bar-counter" aria-live="off">
      <span>{countIn ? t.count : t.bar}</span>
      <strong>{countIn ? -beat.bar : beat.bar + 1}</strong>
    </p>
  );
}

export function TransportRow() {
  const app = useApp();
  const { t, pattern } = app;
  return (
    <div class="transport-row">
      <button type="button" class="side-key" onClick={() => app.tap()}>
        <Icon name="tap" />
        <span>{t.tap}</span>
      </button>
      <StartStop />
      <button type="button" class="side-key" onClick={() => app.modal("rhythm")}>
        <strong class="meter-figure">{meterText(pattern.groups, pattern.den)}</strong>
        <span>{t.meter}</span>
      </button>
    </div>
  );
}

export function SoundBar() {
  const app = useApp();
  const { t, pattern } = app;
  const sound = pattern.tracks[0]?.sound ?? 0;
  return (
    <div class="sound-bar">
      <IconButton
        icon={pattern.mute ? "muted" : "sound"}
        label={t.silence}
        aria-pressed={pattern.mute}
        onClick={() => app.patch({ mute: !pattern.mute })}
      />
      <button type="button" class="sound-name" onClick={() => app.modal("rhythm")}>
        <span class="sound-label">{t.sound}</span>
        <span>{sound === ownClickSound ? t.myClick : soundName(sound)}</span>
      </button>
      <IconButton icon="editor" label={t.editor} onClick={() => app.modal("editor")} />
    </div>
  );
}

/** Shown while running; otherwise it keeps its place, hidden and out of reach. */
export function TapPad({ shown }: { shown: boolean }) {
  const app = useApp();
  const { t } = app;
  return (
    <div class="tap-pad-row" data-idle={shown ? undefined : ""} inert={!shown} aria-hidden={shown ? undefined : "true"}>
      <button
        type="button"
        class="tap-pad"
        onPointerDown={() => app.gradeTap()}
        // Keyboard activation arrives as a click without a pointer.
        onClick={(event) => event.detail === 0 && app.gradeTap()}
      >
        {app.practice.hit ? analysisText(t, app.practice.hit, null) : t.pad}
      </button>
      <button type="button" class="pad-stop" onClick={() => app.stop()}>
        {t.stop}
      </button>
    </div>
  );
}

/** The tempo lock of the full-screen and stage layouts; its name says what a press will do. */
export function LockButton() {
  const app = useApp();
  const { screen, t } = app;
  const label = screen.locked ? t.unlock : t.lock;
  return (
    <IconButton icon={screen.locked ? "lock" : "unlock"} label={label} onClick={() => app.toggleLock()} />
  );
}
