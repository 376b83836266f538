// The full-screen layout, shared by the mini window: the metronome fills the window, wings hold
// leave and zoom, the podium holds lock, tempo strip, beat readout and start/stop.
import { useLayoutEffect, useRef } from "preact/hooks";
import { useApp } from "../appContext";
import { Icon } from "../frame/icons";
import { IconButton } from "../frame/iconButton";
import { BeatReadout } from "./beatReadout";
import { LockButton } from "./controls";
import { Metronome } from "./metronome";
import { StartStop } from "./startStop";

/** Leaving the layout hands focus back to the button that entered it. */
export const recitalFocus = { returning: false };

export function RecitalLayout() {
  const app = useApp();
  const { screen, t } = app;
  const leave = useRef<HTMLButtonElement>(null);
  const mini = screen.mini;

  useLayoutEffect(() => {
    leave.current?.focus();
    return () => {
      recitalFocus.returning = true;
    };
  }, []);

  return (
    <div class="recital" data-zoom={screen.zoom ? "" : undefined}>
      <div class="wings">
        <button type="button" ref={leave} class="wing-button" onClick={() => (mini ? app.toggleMini() : app.leaveFull())}>
          <Icon name={mini ? "back" : "close"} />
          <span>{mini ? t.metro : t.exitFull}</span>
        </button>
        <IconButton icon="zoom" label={t.zoomArm} aria-pressed={screen.zoom} onClick={() => app.setZoom(!screen.zoom)} />
      </div>
      <div class="recital-figure">
        <Metronome />
      </div>
      <div class="podium">
        <LockButton />
        <div class="tempo-strip">
          {screen.locked ? null : (
            <button type="button" class="step-button" aria-label="−1 BPM" onClick={() => app.slower()}>
              <Icon name="minus" />
            </button>
          )}
          <BeatReadout />
          {screen.locked ? null : (
            <button type="button" class="step-button" aria-label="+1 BPM" onClick={() => app.faster()}>
              <Icon name="plus" />
            </button>
          )}
        </div>
        <StartStop class="compact" />
      </div>
    </div>
  );
}
