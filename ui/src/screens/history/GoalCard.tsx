// Progress towards the goals over the period, with the fastest tempo at the accuracy goal day by day.
import { goalDayLine, type GoalLines } from "../../history/goalLines";
import { useApp } from "../appContext";
import { DayBarChart } from "./DayBarChart";

export function GoalCard({ lines, selected }: { lines: GoalLines; selected: string }) {
  const { t } = useApp();
  const dayLine = selected === "" ? null : goalDayLine(lines, selected);
  const days = lines.growth.map((bar) => ({ day: bar.day, height: bar.height, name: `${bar.day} · ${bar.speed ?? "—"} BPM`, label: "" }));
  return (
    <section class="practice-card history-goal" aria-labelledby="history-goal-title">
      <h2 id="history-goal-title">{lines.heading}</h2>
      <p>{lines.week}</p>
      <p class="practice-quiet">{lines.accuracy}</p>
      <p class="practice-quiet">{lines.speed}</p>
      <DayBarChart days={days} selected={selected} name={t.best} class="history-growth" />
      {dayLine ? <p class="practice-quiet">{dayLine}</p> : null}
    </section>
  );
}
