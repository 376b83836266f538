// Practice reports: one record's report dialog, its picture saved as PNG or PDF, and the PDF of a
// stretch of the history.
import type { GuidedRecord } from "../../practice/guidedRecord";
import { periodReport } from "../../reports/periodReport";
import { reportImage } from "../../reports/reportImage";
import { action } from "../action";
import type { AppRuntime } from "../runtime";

const reportNames = { png: "practice.png", pdf: "practice.pdf" } as const;

/** The shown record or a stored one; a record that is gone fails with "record". */
function findRecord(app: AppRuntime, id: string): GuidedRecord {
  const { practice } = app.state();
  const record = practice.result?.id === id ? practice.result : practice.history.find((stored) => stored.id === id);
  if (!record) throw new Error("record");
  return record;
}

export const openReport = action({
  name: "openReport",
  does: "Opens the report dialog of the practice record with this id.",
  perform: (app, { id }) =>
    app.act.guard(() => {
      app.dispatch({ type: "practiceResult", result: findRecord(app, id) });
      app.act.modal("result");
    }),
});

export const exportReport = action({
  name: "exportReport",
  does: 'Saves the report of the practice record with this id as a picture ("practice.png") or a one-page PDF ("practice.pdf").',
  perform: (app, { id, format }) =>
    app.act.guard(async () => {
      const image = await reportImage(findRecord(app, id), app.t(), format === "pdf");
      await app.effects.saveDocument(reportNames[format], image);
    }),
});

export const exportPeriod = action({
  name: "exportPeriod",
  does: 'Saves the report of these records over these days (null for all dates) as a one-page PDF ("practice.pdf").',
  perform: (app, { records, days }) =>
    app.act.guard(async () => {
      const image = await reportImage(periodReport(records, days, app.t()), app.t(), true);
      await app.effects.saveDocument(reportNames.pdf, image);
    }),
});
