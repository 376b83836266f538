// The last session's focus: why it went unscored, how the earlier focus is going with the way back
// to its tempo, or the weakest place with a drill for it.
import type { Pattern } from "../../model/pattern";
import type { GuidedRecord } from "../../practice/guidedRecord";
import { useApp } from "../appContext";
import { RhythmGrid } from "./RhythmGrid";
import { positionLabel } from "../../practice/timeText";

const drillBars = 8;

/** `apply` plays the drill or the reprise; the report dialog closes itself first. */
export function FocusPanel({ record, apply }: { record: GuidedRecord; apply?: (pattern: Pattern) => void }) {
  const app = useApp();
  const { t } = app;
  const play = apply ?? ((pattern: Pattern) => void app.apply(pattern));
  const busy = app.screen.run || app.screen.starting;
  if (record.ungraded) return <p class="focus-panel practice-quiet">{record.ungraded === "check" ? t.check : t.incomplete}</p>;
  const { focus, drill, comparison, reprise } = record;
  if (!comparison && !(focus && drill)) return null;
  return (
    <div class="focus-panel">
      {comparison ? (
        <>
          <p>
            {t.focusReview} · {positionLabel(t, comparison.beat, comparison.sub, comparison.div)}
          </p>
          <p class="practice-quiet">
            {t.center} ±25 ms · {comparison.clean}/{comparison.total} → {comparison.now}/{comparison.attempts}
          </p>
          {reprise ? (
            <button type="button" class="button" disabled={busy} onClick={() => play(reprise)}>
              {t.reprise} · {reprise.bpm} BPM
            </button>
          ) : null}
        </>
      ) : null}
      {focus && drill ? (
        <>
          <p>{positionLabel(t, focus.beat, focus.sub, drill.div)}</p>
          <p class="practice-quiet">
            {drill.groups.join("+")}/{drill.den} · {focus.bpm} BPM
          </p>
          <RhythmGrid pattern={{ ...drill, tracks: drill.tracks.slice(0, 1) }} current={focus.beat} label={positionLabel(t, focus.beat, focus.sub, drill.div)} />
          <p class="practice-quiet">
            {t[focus.kind]}
            {focus.ms !== 0 ? ` ${focus.ms > 0 ? "+" : ""}${focus.ms} ms` : ""} · × {focus.count} / {focus.total}
          </p>
          {drill.div > 1 ? <p class="practice-quiet">{t.countNote}</p> : null}
          <button type="button" class="button" disabled={busy} onClick={() => play(drill)}>
            {t.repeatBar} · {record.weakBar + 1} · {drill.bpm} BPM × {drillBars}
          </button>
        </>
      ) : null}
    </div>
  );
}
