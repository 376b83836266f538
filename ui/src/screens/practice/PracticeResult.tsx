// The result dialog's body after a run: the score (or why there is none), the counts, and whether
// the notes leaned early or late. Its close control is the calm moment a rating request waits for.
import type { SessionRecord } from "../../practice/record";
import { analysisText } from "../metro/analysis";
import type { Texts } from "../texts";
import { useApp } from "../appContext";
import "../dialogControls.css";
import "./practiceResult.css";

export interface PracticeResultViewProps {
  readonly t: Texts;
  readonly record: SessionRecord;
  readonly close: () => void;
}

function reasonText(t: Texts, record: SessionRecord): string | null {
  if (record.ungraded === "incomplete") return t.incomplete;
  if (record.ungraded === "check") return t.check;
  return null;
}

export function PracticeResultView({ t, record, close }: PracticeResultViewProps) {
  const reason = reasonText(t, record);
  const counts: [string, number][] = [
    [t.center, record.played - record.early - record.late],
    [t.early, record.early],
    [t.late, record.late],
    [t.miss, record.miss],
    [t.extra, record.extra],
  ];
  return (
    // A dialog element of its own, so the page can tell its close control from every other press.
    <dialog open class="practice-result">
      <p class="practice-score">
        <strong>{record.score ?? "–"}</strong>
        <span>{t.score}</span>
      </p>
      {reason ? (
        <p class="practice-reason" role="alert">
          {reason}
        </p>
      ) : null}
      <dl class="practice-counts">
        {counts.map(([label, count]) => (
          <div key={label}>
            <dt>{label}</dt>
            <dd>{count}</dd>
          </div>
        ))}
      </dl>
      {record.played > 0 ? <p class="practice-balance">{analysisText(t, { ms: Math.round(record.mean), bpm: null }, null)}</p> : null}
      <button type="button" class="button primary" data-practice-close onClick={close}>
        {t.close}
      </button>
    </dialog>
  );
}

export function PracticeResult() {
  const app = useApp();
  const record = app.practice.result;
  return record ? <PracticeResultView t={app.t} record={record} close={() => app.closeDialog()} /> : null;
}
