// A routine as it plays: the part, a rail of all parts, the time left of the part and the routine,
// the tempo (during a break the next part's), the bar, the beat strip, the tap pad, stop, and the
// switch to a large view that fills the screen.
import type { RunningRoutine } from "../../app/coachState";
import { playingParts } from "../../practice/routinePlan";
import { useApp } from "../appContext";
import { IconButton } from "../frame/iconButton";
import { RhythmGrid } from "./RhythmGrid";
import { TapPad } from "./TapPad";
import { clockText } from "../../practice/timeText";
import { useTicking } from "./useTicking";

const refreshMs = 200;

export function RoutineView({ routine }: { routine: RunningRoutine }) {
  const app = useApp();
  const { t, screen, studio } = app;
  useTicking(true, refreshMs);
  const parts = routine.plan.parts;
  const part = parts[routine.part];
  if (!part) return null;
  const beat = screen.beat;
  const steps = part.p.tracks[0]?.steps.length ?? 1;
  const since = beat ? Math.max(0, studio.now() - studio.latency() - beat.at) : 0;
  const elapsed = beat ? ((beat.bar + part.p.count) * steps + beat.beat) * beat.span + since : 0;
  const partLeft = Math.max(0, part.seconds - elapsed);
  const later = parts.slice(routine.part + 1).reduce((sum, each) => sum + each.seconds, 0);
  const resting = part.active === 0;
  const next = parts.slice(routine.part + 1).find((each) => each.active > 0);
  const repetition = playingParts({ ...routine.plan, parts: parts.slice(0, routine.part + 1) }).length;
  const label = part.kind === "repetition" ? `${t.repetition} ${repetition}` : t[part.kind];
  const large = screen.view === "recital";
  return (
    <section class="practice-run" data-large={large ? "" : undefined} aria-labelledby="run-title">
      <div class="practice-run-head">
        <h2 id="run-title">{label}</h2>
        <IconButton icon={large ? "close" : "expand"} label={large ? t.exitFull : t.recital} variant="quiet" onClick={() => app.toggleFull()} />
      </div>
      <div class="routine-rail" aria-hidden="true">
        {parts.map((each, index) => (
          <span key={index} class={index < routine.part ? "past" : index === routine.part ? "current" : undefined} style={{ flexGrow: each.seconds }} />
        ))}
      </div>
      <p class="practice-times">
        <span>{clockText(partLeft)}</span>
        <span class="practice-quiet">{clockText(partLeft + later)}</span>
      </p>
      {resting && next ? (
        <p class="practice-tempo">
          → {t[next.kind]} · {next.p.bpm} BPM
        </p>
      ) : (
        <p class="practice-tempo">{beat?.bpm ?? part.p.bpm} BPM</p>
      )}
      <p class="practice-bar">{beat && beat.bar < 0 ? t.count : `${t.bar} ${beat ? beat.bar + 1 : 1} / ${part.p.end}`}</p>
      {resting ? null : (
        <>
          <RhythmGrid pattern={part.p} current={beat?.beat ?? null} label={t.beatNumber} />
          <TapPad idle={t.pad} />
        </>
      )}
      <button type="button" class="button" onClick={() => app.stop()}>
        {t.stop}
      </button>
    </section>
  );
}
