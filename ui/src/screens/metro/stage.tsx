// The stage layout for setlist performance.
import { useLayoutEffect, useRef } from "preact/hooks";
import { barAt } from "../../model/pattern";
import { loadedIndex } from "../../storage/setlist";
import { PRODUCT_NAME } from "../../model/metronomeDesigns";
import { useApp } from "../appContext";
import { IconButton } from "../frame/iconButton";
import { EngravedScore } from "../stage/EngravedScore";
import { LockButton } from "./controls";
import { StartStop } from "./startStop";

const LIGHTS_PER_ROW = 12;

function MapList() {
  const { pattern, screen, t } = useApp();
  const list = useRef<HTMLOListElement>(null);
  const bar = screen.run && screen.beat ? Math.max(0, screen.beat.bar) : 0;
  let current = 0;
  pattern.map.forEach((row, index) => {
    if (row[0] <= bar) current = index;
  });
  useLayoutEffect(() => {
    list.current?.querySelector<HTMLElement>("[aria-current]")?.scrollIntoView?.({ block: "center" });
  }, [current]);
  return (
    <ol class="map-list" ref={list}>
      {pattern.map.map((row, index) => (
        <li key={index} aria-current={index === current ? "true" : undefined}>
          <span>{`${t.bar} ${row[0] + 1}`}</span>
          <span>{`${row[2]}/${row[3]} · ${row[1]}`}</span>
        </li>
      ))}
    </ol>
  );
}

export function StageLayout() {
  const app = useApp();
  const { screen, pattern, presets, t } = app;
  const running = screen.run || screen.starting;
  const index = loadedIndex(presets, screen.song);
  const preset = index >= 0 ? presets[index] : undefined;
  const tempo = app.shownTempo;
  const beat = screen.run && screen.beat ? screen.beat : null;
  const playing = beat && beat.bar >= 0 ? beat : null;
  const info = barAt(pattern, beat?.bar ?? 0, beat?.beat ?? 0);
  const caption = preset ? `${index + 1} / ${presets.length} · ${t.set}` : PRODUCT_NAME.toUpperCase().split("").join(" ");
  const title = preset?.name ?? pattern.score?.title ?? t.stage;
  const counter = beat
    ? beat.bar < 0
      ? `${t.count} ${-beat.bar}`
      : `${t.bar} ${info.printed + 1}${pattern.end > 0 ? ` · ${beat.bar + 1} / ${pattern.end}` : ""}`
    : "";
  const rows: number[][] = [];
  info.steps.forEach((level, i) => {
    if (i % LIGHTS_PER_ROW === 0) rows.push([]);
    rows[rows.length - 1]!.push(level);
  });

  return (
    <div class="stage" data-score={pattern.score !== null ? "" : undefined}>
      <div class="stage-top">
        <IconButton
          icon="back"
          label={screen.mini ? t.metro : t.pendulum}
          disabled={app.program || (screen.locked && running)}
          onClick={() => app.leaveStage()}
        />
        <div class="stage-heading">
          <p class="stage-caption">{caption}</p>
          <h1 class="stage-title">{title}</h1>
        </div>
        <IconButton
          icon="setlist"
          label={t.set}
          disabled={app.program || screen.locked || running}
          onClick={() => app.modal("preset")}
        />
        <LockButton />
      </div>
      <div class="stage-centre">
        <div class="stage-tempo">
          {!screen.locked && !app.program ? (
            <button type="button" class="chip" onClick={() => app.slower()}>
              −1 BPM
            </button>
          ) : null}
          <p class="stage-bpm">
            <strong>{tempo}</strong> BPM
          </p>
          {!screen.locked && !app.program ? (
            <button type="button" class="chip" onClick={() => app.faster()}>
              +1 BPM
            </button>
          ) : null}
        </div>
        <p class="stage-beat" data-idle={playing ? undefined : ""}>
          <strong data-digits={info.steps.length > 9 ? "2" : "1"}>{playing ? playing.beat + 1 : "–"}</strong>
          <span>{`${info.n}/${info.den}`}</span>
        </p>
        <p class="stage-counter">{counter}</p>
        <div class="bar-lights" aria-hidden="true">
          {rows.map((row, r) => (
            <div class="light-row" key={r}>
              {row.map((level, i) => (
                <span
                  key={i}
                  class="bar-light"
                  data-level={level}
                  data-playing={playing?.beat === r * LIGHTS_PER_ROW + i ? "" : undefined}
                />
              ))}
            </div>
          ))}
        </div>
        {pattern.score !== null ? <EngravedScore scoreKey={pattern.score.key} measure={playing ? info.printed : null} /> : null}
        {pattern.map.length > 0 && pattern.score === null ? <MapList /> : null}
      </div>
      <div class="stage-bottom">
        <IconButton icon="prev" label={t.previous} variant="large" disabled={index <= 0} onClick={() => app.shift(-1)} />
        <StartStop />
        <IconButton
          icon="next"
          label={t.next}
          variant="large"
          disabled={index < 0 || index >= presets.length - 1}
          onClick={() => app.shift(1)}
        />
      </div>
    </div>
  );
}
