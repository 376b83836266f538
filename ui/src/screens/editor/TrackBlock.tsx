// One click track in the editor: number, sound, gain, copy and paste, remove, and its steps.
import type { Track } from "../../model/pattern";
import { IconButton } from "../frame/iconButton";
import { useGestureRecord } from "../rhythm/gesture";
import { SoundSelect } from "../rhythm/SoundSelect";
import { StepRow } from "../rhythm/StepRow";
import type { Texts } from "../../texts";

export interface TrackActions {
  change(fields: Partial<Track>, record: boolean): void;
  copy(): void;
  /** Absent until a track was copied. */
  paste?: () => void;
  /** Absent on the main track. */
  remove?: () => void;
}

export function TrackBlock(props: { t: Texts; index: number; track: Track; ownClick: boolean; playing: number | null; actions: TrackActions }) {
  const { t, index, track, actions } = props;
  const gainGesture = useGestureRecord();
  const name = `${t.track} ${index + 1}`;
  return (
    <section class="track-block" aria-label={name}>
      <header class="track-head">
        <span class="track-number" aria-hidden="true">
          {index + 1}
        </span>
        <SoundSelect t={t} label={`${name} · ${t.sound}`} value={track.sound} ownClick={props.ownClick} onChange={(sound) => actions.change({ sound }, true)} />
        <label class="track-gain">
          <span class="visually-hidden">{`${name} · ${t.vol}`}</span>
          <input
            type="range"
            min={0}
            max={1}
            step={0.01}
            value={track.gain}
            aria-valuetext={`${Math.round(track.gain * 100)} %`}
            onInput={(event) => actions.change({ gain: Number(event.currentTarget.value) }, gainGesture.input())}
            onChange={gainGesture.end}
          />
        </label>
        <div class="track-actions">
          <button type="button" class="quiet" onClick={actions.copy} aria-label={`${t.copy} · ${name}`}>
            {t.copy}
          </button>
          {actions.paste ? (
            <button type="button" class="quiet" onClick={actions.paste} aria-label={`${t.paste} · ${name}`}>
              {t.paste}
            </button>
          ) : null}
          {actions.remove ? (
            <IconButton icon="close" label={`${t.clear} · ${name}`} title={t.clear} variant="quiet" onClick={actions.remove} />
          ) : null}
        </div>
      </header>
      <StepRow t={t} steps={track.steps} playing={props.playing} label={name} onChange={(steps) => actions.change({ steps }, true)} />
    </section>
  );
}
