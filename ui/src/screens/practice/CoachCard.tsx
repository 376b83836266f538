// The practice coach: instrument and goals, the level and next tempo, the last session, today's
// routine, the lesson to start, the timer, the forecast, the plan spoken, and the daily challenge.
import { catalogue } from "../../model/catalogue";
import { INSTRUMENTS } from "../../model/instruments";
import { LEVEL_KEYS } from "../../practice/coachPlan";
import { PRACTICE_MINUTES, type PracticeMinutes } from "../../storage/settings";
import { useApp } from "../appContext";
import { ChoiceField } from "../fields/choiceField";
import { NumberField } from "../fields/numberField";
import { coachedPattern, type PracticeOffer } from "./practiceOffer";
import { FocusPanel } from "./FocusPanel";
import { RoutineCard } from "./RoutineCard";
import { speak, speechAvailable } from "./speakPlan";
import { positionLabel } from "../../practice/timeText";

const adaptiveEvery = 4;

export function CoachCard({ offer }: { offer: PracticeOffer }) {
  const app = useApp();
  const { t, settings, screen, practice } = app;
  const { plan } = offer;
  const last = practice.history[0];
  const busy = screen.run || screen.starting;
  const daily = catalogue(offer.daily.kind, offer.daily.index);
  const focus = plan.last?.focus;
  const speakPlan = () => {
    const place = focus ? `${positionLabel(t, focus.beat, focus.sub, plan.last?.drill?.div ?? 1)} · ${t[focus.kind]}` : "";
    if (!speak([settings.instrument, `${plan.next} BPM`, `${settings.minutes} ${t.minutes}`, place], settings.lang)) app.notice(t.localVoice);
  };
  return (
    <section class="practice-card coach-card" aria-labelledby="coach-title">
      <h2 id="coach-title">{t.coach}</h2>
      <div class="practice-fields">
        <ChoiceField
          label={t.instrument}
          value={settings.instrument}
          choices={INSTRUMENTS.map((value) => ({ value, label: value }))}
          onChoose={(instrument) => app.setSettings({ instrument })}
        />
        <label class="field">
          <span>{t.goal} BPM</span>
          <NumberField label={`${t.goal} BPM`} value={settings.goal} min={10} max={400} step={1} onCommit={(goal) => app.setSettings({ goal })} />
        </label>
        <label class="field">
          <span>{t.goal} %</span>
          <NumberField label={`${t.goal} %`} value={settings.accuracy} min={50} max={100} step={1} onCommit={(accuracy) => app.setSettings({ accuracy })} />
        </label>
        <ChoiceField<PracticeMinutes>
          label={t.dailyGoal}
          value={settings.minutes}
          choices={PRACTICE_MINUTES.map((value) => ({ value, label: `${value} ${t.minutes}` }))}
          onChoose={(minutes) => app.setSettings({ minutes })}
        />
      </div>
      <div class="coach-callout">
        <p class="coach-level">
          {t[LEVEL_KEYS[plan.level] ?? "low"]} · <span class="practice-figure">{plan.next} BPM</span>
        </p>
        <p class="practice-quiet">
          {last && last.score !== null ? (
            <>
              {`${t.recent} · ${last.score}% · `}
              <span class="practice-figure">{`${last.bpm} BPM`}</span>
            </>
          ) : (
            t.micHelp
          )}
        </p>
      </div>
      <RoutineCard plan={offer.routine} />
      {last ? <FocusPanel record={last} /> : null}
      <div class="practice-actions">
        <button
          type="button"
          class="button primary"
          disabled={busy}
          onClick={() => void app.apply(coachedPattern(offer.lesson, plan.next, { mode: "adaptive", end: 0, limit: settings.goal, every: adaptiveEvery }))}
        >
          {t.go}
        </button>
        <button type="button" class="button" disabled={busy} onClick={() => void app.apply(coachedPattern(offer.tailored, plan.next, { mode: "timer" }))}>
          {settings.instrument} · {settings.minutes} {t.minutes}
        </button>
        {speechAvailable() ? (
          <button type="button" class="button" disabled={busy || app.listening.mic === 1} onClick={speakPlan}>
            {t.voice}
          </button>
        ) : null}
        <button type="button" class="button" disabled={busy} onClick={() => void app.apply({ ...daily, count: 1 })}>
          {t.daily} · <span class="practice-figure">{daily.bpm} BPM</span>
        </button>
      </div>
      {offer.forecast ? (
        <p class="practice-quiet">
          {t.forecast} · {offer.forecast.join("–")}
        </p>
      ) : null}
    </section>
  );
}
