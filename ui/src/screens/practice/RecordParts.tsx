// What a record was besides a run: a play-back exercise, counted downstrokes, a routine part or an
// assignment, each with how far it got.
import { catalogue, catalogueSizes, entryTitle } from "../../model/catalogue";
import type { CatalogueKind } from "../../model/catalogue";
import type { GuidedRecord } from "../../practice/guidedRecord";
import { useApp } from "../appContext";
import type { TextKey } from "../../texts/keys";
import { RhythmGrid } from "./RhythmGrid";

function ExerciseDetails({ echo, best }: { echo: NonNullable<GuidedRecord["echo"]>; best: number }) {
  const app = useApp();
  const { t } = app;
  const { kind, index, goal, met, full } = echo;
  const label = `${entryTitle(kind, index, (key) => t[key as TextKey] ?? key)} · ${index + 1}`;
  const again = (kind: CatalogueKind, index: number) => {
    app.closeDialog();
    app.setTab("practice");
    void app.echo(kind, index);
  };
  return (
    <section class="report-part">
      <p>
        {label}
        {met ? " ✓" : ""}
        {full ? "" : ` · ${t.interrupted}`}
      </p>
      <RhythmGrid pattern={catalogue(kind, index)} current={null} label={label} />
      <p class="practice-quiet">
        {t.goal} {goal}% · {t.combo} × {best}
      </p>
      <div class="report-actions">
        <button type="button" class="button" onClick={() => again(kind, index)}>
          {t.try}
        </button>
        {met && index + 1 < catalogueSizes[kind] ? (
          <button type="button" class="button" onClick={() => again(kind, index + 1)}>
            {t.next}
          </button>
        ) : null}
      </div>
    </section>
  );
}

export function RecordParts({ record }: { record: GuidedRecord }) {
  const { t } = useApp();
  const { echo, motion, routine, task } = record;
  return (
    <>
      {echo ? <ExerciseDetails echo={echo} best={record.best} /> : null}
      {motion ? (
        <p class="report-part">
          {t.strikes} {motion.strokes} · {t.early} {motion.early} · {t.center} {motion.center} · {t.late} {motion.late}
        </p>
      ) : null}
      {routine ? (
        <p class="report-part">
          {t[routine.kind]} {routine.index} / {routine.total}
          {routine.finished ? " ✓" : routine.full ? "" : ` · ${t.interrupted}`}
        </p>
      ) : null}
      {task ? (
        <section class="report-part">
          <p>{task.title}</p>
          <p class="practice-quiet">
            {task.met ? "✓ " : ""}
            {t.goal} {record.bars} / {task.bars} {t.bar} · {task.goal}%{task.complete ? "" : ` · ${t.interrupted}`}
          </p>
        </section>
      ) : null}
    </>
  );
}
