// The motion view's counts through the application's actions: a start while its camera is on
// begins them again, the run's record keeps them, and closing the view stops its run silently.
import { expect, test } from "vitest";
import type { SessionRecord } from "../../src/practice/record";
import { settle } from "../audio/scripted";
import { testApplication } from "./testApplication";

type TestApp = ReturnType<typeof testApplication>;

function playBeats({ app, web }: TestApp, beats: number) {
  const first = web.currentTime;
  for (let k = 0; k < beats; k += 1) {
    const at = first + k * 0.5;
    web.deliver(Float64Array.of(1, at, Math.floor(k / 4), k % 4, 0.5, 120, app.studio.run));
    app.studio.listening.hit(at + 0.01, "tap");
  }
  web.currentTime = first + beats * 0.5 + web.latency();
}

async function stored(app: TestApp["app"]): Promise<readonly SessionRecord[]> {
  await settle();
  return app.archive.snapshot();
}

const stroke = (strokes: number, early: number, center: number, late: number) => ({ type: "motionStroke" as const, counts: { strokes, early, center, late }, lane: 3 });

test("a start with the camera on begins fresh counts, and the run's record keeps them", async () => {
  const setup = testApplication();
  const { app } = setup;
  app.act.modal("motion");
  app.dispatch({ type: "motionCamera", on: true });
  app.dispatch(stroke(2, 0, 1, 0));
  await app.act.start();
  expect(app.state().motion.counts).toEqual({ strokes: 0, early: 0, center: 0, late: 0 });
  playBeats(setup, 12);
  app.dispatch(stroke(5, 1, 3, 1));
  app.act.stop();
  const [record] = await stored(app);
  expect(record?.motion).toEqual({ strokes: 5, early: 1, center: 3, late: 1 });
});

test("a run without strokes keeps no motion counts", async () => {
  const setup = testApplication();
  const { app } = setup;
  app.act.modal("motion");
  app.dispatch({ type: "motionCamera", on: true });
  await app.act.start();
  playBeats(setup, 12);
  app.act.stop();
  const [record] = await stored(app);
  expect(record).toBeDefined();
  expect(record && "motion" in record).toBe(false);
});

test("closing the view stops its run silently and lets the counts go", async () => {
  const setup = testApplication();
  const { app, screen } = setup;
  app.act.modal("motion");
  app.dispatch({ type: "motionCamera", on: true });
  await app.act.start();
  playBeats(setup, 12);
  app.dispatch(stroke(4, 0, 4, 0));
  app.act.closeDialog();
  expect(screen().run).toBe(false);
  const [record] = await stored(app);
  expect(record?.motion).toEqual({ strokes: 4, early: 0, center: 4, late: 0 });
  // Silent: no result dialog follows.
  expect(screen().dialog).toBeNull();
  expect(app.state().motion).toMatchObject({ camera: false, counts: { strokes: 0 } });
});
