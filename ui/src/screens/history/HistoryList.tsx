// The list of the visible sessions: its heading with the PDF and CSV exports, the range shown, the pages
// and the entries; a new page brings the heading into view.
import { useLayoutEffect, useRef } from "preact/hooks";
import { entryLine } from "../../history/entryLine";
import type { HistoryFilter } from "../../history/historyFilter";
import { listPage } from "../../history/paging";
import type { GuidedRecord } from "../../practice/guidedRecord";
import { useApp } from "../appContext";
import { PeriodPdfButton } from "./PeriodPdfButton";

/** `days`: what the period PDF covers — the selected day alone, the period's days, or null for all dates. */
export function HistoryList({ visible, filter, days }: { visible: readonly GuidedRecord[]; filter: HistoryFilter; days: readonly string[] | null }) {
  const app = useApp();
  const { t, presets } = app;
  const heading = useRef<HTMLHeadingElement>(null);
  const shown = listPage(visible, filter.page);
  const lastPage = useRef(shown.page);
  useLayoutEffect(() => {
    if (lastPage.current !== shown.page) heading.current?.scrollIntoView({ block: "start" });
    lastPage.current = shown.page;
  }, [shown.page]);
  const turn = (page: number) => app.filterHistory({ type: "historyPage", page });
  const period = filter.period !== 0;
  const title = filter.day !== "" ? filter.day : period ? t.recent : t.allHistory;
  return (
    <section class="practice-card history-list" aria-labelledby="history-list-title">
      <div class="history-list-head">
        <h2 id="history-list-title" ref={heading}>
          {title}
        </h2>
        <div class="history-exports">
          <PeriodPdfButton records={visible} days={days} />
          <button type="button" class="button" onClick={() => void app.guard(() => app.exportCsv())}>
            CSV
          </button>
        </div>
      </div>
      {visible.length === 0 ? (
        <p class="practice-quiet">{t.empty}</p>
      ) : (
        <>
          <p class="practice-quiet history-range">
            {shown.first}–{shown.last} / {visible.length}
          </p>
          {shown.pages > 1 ? (
            <div class="practice-actions history-pages">
              <button type="button" class="button" disabled={shown.page === 1} onClick={() => turn(shown.page - 1)}>
                {t.previous}
              </button>
              <label class="history-page">
                <span>{t.page}</span>
                <input
                  type="number"
                  min={1}
                  max={shown.pages}
                  value={shown.page}
                  onChange={(event) => {
                    const page = Number(event.currentTarget.value);
                    if (Number.isInteger(page)) turn(Math.min(shown.pages, Math.max(1, page)));
                  }}
                />
                <span class="practice-quiet">/ {shown.pages}</span>
              </label>
              <button type="button" class="button" disabled={shown.page === shown.pages} onClick={() => turn(shown.page + 1)}>
                {t.next}
              </button>
            </div>
          ) : null}
          <ul class="history-entries">
            {shown.entries.map((record) => {
              const line = entryLine(record, period, presets, t);
              return (
                <li key={record.id}>
                  <button type="button" class="history-entry" onClick={() => void app.openReport({ id: record.id })}>
                    <span class="history-when">{line.when}</span>
                    <span class="history-label">{line.label}</span>
                    <span class="history-tempo">{line.tempo}</span>
                    <span class="history-time">{line.time}</span>
                    <strong class="history-score">{line.score}</strong>
                  </button>
                </li>
              );
            })}
          </ul>
        </>
      )}
    </section>
  );
}
