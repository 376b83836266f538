// The History tab, top to bottom: filters, metrics, a piece's progress, level, streak and daily
// goal, the daily chart and goal progress for a period, achievements, and the list.
import { achievements } from "../../history/achievements";
import { dayBars } from "../../history/dayBars";
import { dailyGoalPercent, dayStreak } from "../../history/dayStreak";
import { sessionTimeText } from "../../history/durationText";
import { goalLines } from "../../history/goalLines";
import { historyMetrics, pieceProgress } from "../../history/historyMetrics";
import { historySelection } from "../../history/historySelection";
import { levelText } from "../../history/level";
import { useApp } from "../appContext";
import { AchievementsSection } from "./AchievementsSection";
import { DayBarChart } from "./DayBarChart";
import { GoalCard } from "./GoalCard";
import { HistoryFilters } from "./HistoryFilters";
import { HistoryList } from "./HistoryList";
import "../dialogControls.css";
import "../practice/practice.css";
import "./history.css";

export function HistoryTab() {
  const app = useApp();
  const { t, historyFilter: filter, presets, settings } = app;
  const records = app.practice.history;
  const today = new Date();
  const selection = historySelection(
    records,
    filter,
    presets.map((preset) => preset.id),
    today,
  );
  const period = filter.period !== 0;
  const piece = filter.piece !== "" && presets.some((preset) => preset.id === filter.piece) ? pieceProgress(selection, t) : null;
  const standing: [string, string][] = [
    [t.streak, String(dayStreak(records, today))],
    period ? [t.dailyGoal, `${dailyGoalPercent(selection.perDay, settings.minutes)}%`] : [t.days, String(selection.dayCount)],
  ];
  const bars = dayBars(selection.days, selection.perDay).map((bar) => ({ ...bar, name: `${bar.day} · ${sessionTimeText(bar.seconds)}` }));
  return (
    <div class="history">
      <HistoryFilters filter={filter} />
      <dl class="history-metrics">
        {historyMetrics(selection, t).map(([label, value]) => (
          <div key={label}>
            <dt>{label}</dt>
            <dd>{value}</dd>
          </div>
        ))}
      </dl>
      {piece ? <p class="history-piece">{piece}</p> : null}
      <p class="history-standing">
        <strong>{levelText(records)}</strong>
        {standing.map(([label, value]) => (
          <span key={label}>
            {label} · {value}
          </span>
        ))}
      </p>
      {period ? <DayBarChart days={bars} selected={filter.day} name={t.time} /> : null}
      {period ? <GoalCard lines={goalLines(selection.list, selection.days, filter.instrument, settings, t)} selected={filter.day} /> : null}
      <AchievementsSection tracks={achievements(records)} />
      <HistoryList visible={selection.visible} filter={filter} days={filter.day !== "" ? [filter.day] : period ? selection.days : null} />
    </div>
  );
}
