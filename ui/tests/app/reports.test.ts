// A stored record's report opened by its id, and an id that names no record.
import { expect, test, vi } from "vitest";
import { practiceRecord } from "../reports/reportFixtures";
import { testApplication } from "./testApplication";

test("openReport shows the record with that id in the report dialog; an unknown id shows the error text", async () => {
  const { app, screen } = testApplication();
  const older = practiceRecord({ id: "older", score: 70 });
  app.dispatch({ type: "history", history: [practiceRecord({ id: "newer" }), older] });
  await app.act.openReport({ id: "older" });
  expect([screen().dialog, app.state().practice.result]).toEqual(["result", older]);

  const warn = vi.spyOn(console, "warn").mockImplementation(() => undefined);
  app.act.closeDialog();
  await app.act.openReport({ id: "gone" });
  expect([screen().dialog, screen().notice]).toEqual([null, "Could not complete that action. Check the file or permission."]);
  expect(warn).toHaveBeenCalledWith("Error", "record");
  warn.mockRestore();
});
