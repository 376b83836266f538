// The backing-track card: a file decoded and analysed, its waveform with the section that plays,
// the section's fields, the speed and the two levels, and play / stop. What it loads and sets
// lives with the card; leaving the tab gives up whatever it was doing.
import { useEffect, useRef, useState } from "preact/hooks";
import { longestSection, trackSection, type TrackSection } from "../../audio/trackSection";
import type { BackingTrackState } from "../../app/context";
import { useApp } from "../appContext";
import { ChoiceField } from "../fields/choiceField";
import { NumberField } from "../fields/numberField";
import "./backingTrack.css";

const ACCEPTED = ".mp3,.wav,.m4a,.aac,.ogg,.flac,.aif,.aiff,audio/*";
const meterChoices = Array.from({ length: 12 }, (_, i) => ({ value: i + 1, label: `${i + 1}/4` }));

function sectionOf(track: BackingTrackState): TrackSection | null {
  try {
    return trackSection(track);
  } catch {
    return null;
  }
}

function Waveform(props: { peaks: readonly number[]; duration: number; section: TrackSection | null }) {
  const { peaks, duration, section } = props;
  const width = peaks.length * 2;
  const at = (seconds: number) => (Math.min(duration, Math.max(0, seconds)) / duration) * width;
  return (
    <svg class="backing-wave" viewBox={`0 0 ${width} 48`} preserveAspectRatio="none" aria-hidden="true">
      {section ? <rect class="backing-section" x={at(section.start)} y={0} width={Math.max(1, at(section.stop) - at(section.start))} height={48} /> : null}
      {peaks.map((peak, index) => {
        const height = Math.max(1, peak * 44);
        return <rect key={index} x={index * 2} y={24 - height / 2} width={1.4} height={height} />;
      })}
    </svg>
  );
}

function Slider(props: { label: string; shown: string; value: number; min: number; max: number; step: number; onInput: (value: number) => void }) {
  return (
    <label class="backing-slider">
      <span>
        {props.label} <output>{props.shown}</output>
      </span>
      <input type="range" min={props.min} max={props.max} step={props.step} value={props.value} onInput={(event) => props.onInput(Number(event.currentTarget.value))} />
    </label>
  );
}

export function BackingTrackCard() {
  const app = useApp();
  const { t } = app;
  const [track, setTrack] = useState<BackingTrackState | null>(null);
  const [working, setWorking] = useState(false);
  const operation = useRef<AbortController | null>(null);
  useEffect(() => () => operation.current?.abort(), []);

  // One operation at a time; a second request while one runs is ignored.
  const begin = (): AbortSignal | null => {
    if (operation.current) return null;
    const controller = new AbortController();
    operation.current = controller;
    setWorking(true);
    return controller.signal;
  };
  const end = (signal: AbortSignal) => {
    if (signal.aborted) return;
    operation.current = null;
    setWorking(false);
  };

  const choose = (event: Event) => {
    const input = event.currentTarget as HTMLInputElement;
    const file = input.files?.[0];
    input.value = "";
    const signal = file ? begin() : null;
    if (!file || !signal) return;
    void app.loadTrack(file, signal).then((loaded) => {
      if (loaded && !signal.aborted) setTrack(loaded);
      end(signal);
    });
  };

  const playingTrack = (app.screen.run || app.screen.starting) && app.studio.backing;
  const section = track ? sectionOf(track) : null;
  const set = (change: Partial<BackingTrackState>) => {
    if (!track) return;
    const next = { ...track, ...change };
    setTrack(next);
    if (playingTrack && ("level" in change || "click" in change)) app.mixTrack(next.level, next.click);
  };
  const play = () => {
    if (playingTrack) return app.stop();
    const signal = track ? begin() : null;
    if (!track || !signal) return;
    void app.playTrack(track, signal).then(() => end(signal));
  };

  return (
    <section class="practice-card backing-card" aria-labelledby="backing-title" aria-busy={working}>
      <h3 id="backing-title">{t.trackFile}</h3>
      <label class="file-button">
        <span>{track ? track.name : t.trackFile}</span>
        <input type="file" accept={ACCEPTED} disabled={working || playingTrack} onChange={choose} />
      </label>
      {track ? null : <p class="practice-quiet">{"MP3 · WAV · M4A　≤ 32 MB　≤ 6 " + t.minutes}</p>}
      {working ? <progress class="backing-progress" aria-label={t.trackFile} /> : null}
      {track ? (
        <>
          <p class="practice-quiet backing-name">
            {track.name} · {Math.round(track.duration)} s
          </p>
          <Waveform peaks={track.peaks} duration={track.duration} section={section} />
          <div class="practice-fields">
            <label class="field">
              <span>{track.detected ? "BPM ≈" : "BPM"}</span>
              <NumberField label="BPM" value={track.bpm} min={10} max={400} step={0.1} onCommit={(bpm) => set({ bpm })} />
            </label>
            <label class="field">
              <span>{t.first + " (s)"}</span>
              <NumberField label={t.first + " (s)"} value={track.first} min={0} max={Math.max(0, track.duration - 0.1)} step={0.001} onCommit={(first) => set({ first })} />
            </label>
            <ChoiceField label={t.meter} value={track.meter} choices={meterChoices} onChoose={(meter) => set({ meter })} />
            {section?.canLoop ? (
              <label class="practice-switch">
                <input type="checkbox" checked={track.loop} onChange={(event) => set({ loop: event.currentTarget.checked })} />
                <span>{t.loop}</span>
              </label>
            ) : null}
            {section ? (
              <label class="field">
                <span>{t.bar + " A"}</span>
                <NumberField label={t.bar + " A"} value={section.startBar + 1} min={1} max={section.maxStart + 1} step={1} onCommit={(bar) => set({ from: bar - 1 })} />
              </label>
            ) : null}
            {section?.repeat ? (
              <label class="field">
                <span>{t.bar + " ×"}</span>
                <NumberField label={t.bar + " ×"} value={section.count} min={1} max={section.maxBars} step={1} onCommit={(bars) => set({ bars })} />
              </label>
            ) : null}
          </div>
          {section ? (
            <Slider
              label={`${Math.round(section.rate * 100)}%`}
              shown={`· ${section.target} BPM`}
              value={track.speed}
              min={0.5}
              max={1.5}
              step={0.01}
              onInput={(speed) => set({ speed })}
            />
          ) : null}
          <Slider label={t.vol} shown={`${Math.round(track.level * 100)}`} value={track.level} min={0} max={1} step={0.01} onInput={(level) => set({ level })} />
          <Slider label={t.sound} shown={`${Math.round(track.click * 100)}`} value={track.click} min={0} max={1} step={0.01} onInput={(click) => set({ click })} />
          {section?.tooLong ? <p class="backing-long" role="status">{`${t.time} ≤ ${longestSection(track.hz)} s`}</p> : null}
          <div class="practice-actions">
            <button type="button" class="button primary" disabled={!section || (!playingTrack && (section.tooLong || working || app.screen.run || app.screen.starting))} onClick={play}>
              {playingTrack ? t.stop : `${t.play} · ${section?.target ?? track.bpm} BPM`}
            </button>
          </div>
        </>
      ) : null}
    </section>
  );
}
