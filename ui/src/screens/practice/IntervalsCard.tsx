// Custom intervals: the current bar repeated with breaks between, stored in the settings.
import { planIntervals } from "../../practice/intervals";
import type { Intervals } from "../../storage/settings";
import { useApp } from "../appContext";
import { NumberField } from "../fields/numberField";
import { clockText } from "../../practice/timeText";

const defaults = { bars: 8, times: 3, rest: 15 } as const;

export function IntervalsCard() {
  const app = useApp();
  const { t, pattern, settings } = app;
  const intervals: Intervals = settings.intervals ?? { bpm: pattern.bpm, ...defaults };
  const change = (fields: Partial<Intervals>) => app.setSettings({ intervals: { ...intervals, ...fields } });
  let plan = null;
  try {
    plan = planIntervals(pattern, intervals);
  } catch {
    // A stored value out of range shows no plan until it is corrected.
  }
  const meter = `${pattern.groups.reduce((sum, group) => sum + group, 0)}/${pattern.den}`;
  const fields: [string, keyof Intervals, number, number, number][] = [
    ["BPM", "bpm", 10, 400, 0.1],
    [t.bar, "bars", 1, 32, 1],
    [t.repetition, "times", 2, 12, 1],
    [`${t.pauseTime} (s)`, "rest", 0, 120, 1],
  ];
  return (
    <section class="practice-card" aria-labelledby="intervals-title">
      <h3 id="intervals-title">
        {t.intervals}{" "}
        <span class="practice-quiet">
          {meter}
          {plan ? ` · ${clockText(plan.seconds)}` : ""}
        </span>
      </h3>
      <div class="practice-fields">
        {fields.map(([label, key, min, max, step]) => (
          <label class="field" key={key}>
            <span>{label}</span>
            <NumberField label={label} value={intervals[key]} min={min} max={max} step={step} onCommit={(value) => change({ [key]: value })} />
          </label>
        ))}
      </div>
      <button
        type="button"
        class="button"
        disabled={!plan || app.screen.run || app.screen.starting}
        onClick={() => plan && void app.guide(plan)}
      >
        {t.start} · {intervals.bars} × {intervals.times}
      </button>
    </section>
  );
}
