// The report of one practice record: the score and grade, what was practised (exercise, motion,
// routine part, assignment), the counts and the offsets plot, the focus, and the report's exports.
// Its close control is the calm moment a rating request waits for.
import type { Pattern } from "../../model/pattern";
import type { GuidedRecord } from "../../practice/guidedRecord";
import { grade } from "../../reports/reportEntry";
import { useApp } from "../appContext";
import { FocusPanel } from "./FocusPanel";
import { OffsetsPlot } from "./OffsetsPlot";
import { RecordParts } from "./RecordParts";
import "../dialogControls.css";
import "./report.css";

function RecordCounts({ record }: { record: GuidedRecord }) {
  const { t } = useApp();
  const counts: [string, number][] = [
    [t.early, record.early],
    [t.center, record.played - record.early - record.late],
    [t.late, record.late],
    [t.miss, record.miss],
    [t.extra, record.extra],
    [t.combo, record.best],
  ];
  return (
    <dl class="practice-counts">
      {counts.map(([label, count]) => (
        <div key={label}>
          <dt>{label}</dt>
          <dd>{count}</dd>
        </div>
      ))}
    </dl>
  );
}

export function RecordReport({ record }: { record: GuidedRecord }) {
  const app = useApp();
  const { t } = app;
  const mark = grade(record.score);
  // The drill and the way back to the earlier tempo play at the volume the user has now.
  const applyPattern = (pattern: Pattern) => {
    const { volume, mute } = app.pattern;
    app.closeDialog();
    void app.apply({ ...pattern, volume, mute });
  };
  return (
    // A dialog element of its own, so the page can tell its close control from every other press.
    <dialog open class="practice-result">
      <p class="practice-score">
        <strong>{record.score === null ? "—" : `${record.score}%`}</strong>
        {mark ? <span class="report-grade">{mark}</span> : null}
      </p>
      <p class="report-run">
        {record.instrument} · {record.start} → {record.bpm} BPM · {record.seconds}s
      </p>
      <RecordParts record={record} />
      {record.score !== null ? (
        <>
          <RecordCounts record={record} />
          <OffsetsPlot offsets={record.offsets} />
          <p class="report-timing">
            MAE {record.mae.toFixed(1)} ms · σ {record.jitter.toFixed(1)} ms
          </p>
        </>
      ) : null}
      <FocusPanel record={record} apply={applyPattern} />
      <div class="report-actions">
        <button type="button" class="button" onClick={() => void app.exportReport({ id: record.id, format: "png" })}>
          PNG
        </button>
        <button type="button" class="button" onClick={() => void app.exportReport({ id: record.id, format: "pdf" })}>
          PDF
        </button>
        <button
          type="button"
          class="button"
          onClick={() => {
            app.closeDialog();
            app.setTab("practice");
          }}
        >
          {t.coach}
        </button>
        <button type="button" class="button primary" data-practice-close onClick={() => app.closeDialog()}>
          {t.close}
        </button>
      </div>
    </dialog>
  );
}
