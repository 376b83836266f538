// Every run and setlist item becomes a stored record through the application's actions: the result
// dialog after a run, silent records for setlist items, none for calibrations or short runs.
import { expect, test, vi } from "vitest";
import { onStudioUpdate } from "../../src/app/studioUpdates";
import { defaultPattern } from "../../src/model/pattern";
import type { SessionRecord } from "../../src/practice/record";
import { settle } from "../audio/scripted";
import { testApplication } from "./testApplication";

type TestApp = ReturnType<typeof testApplication>;

/** `beats` beats of 0.5 s from the web host's time, each tapped `ms` late (null: not tapped); the clock ends after them. */
function playBeats({ app, web }: TestApp, beats: number, ms: number | null, bar = (k: number) => Math.floor(k / 4)) {
  const first = web.currentTime;
  for (let k = 0; k < beats; k += 1) {
    const at = first + k * 0.5;
    web.deliver(Float64Array.of(1, at, bar(k), k % 4, 0.5, 120, app.studio.run));
    if (ms !== null) app.studio.listening.hit(at + ms / 1000, "tap");
  }
  web.currentTime = first + beats * 0.5 + web.latency();
}

async function stored(app: TestApp["app"]): Promise<readonly SessionRecord[]> {
  await settle();
  return app.archive.snapshot();
}

test("a tapped run is stored on stop, its result shown with a close control, and it may lead to a rating", async () => {
  const setup = testApplication();
  const { app, screen } = setup;
  const activity = vi.spyOn(app.effects.review, "activity");
  app.dispatch({ type: "loadSong", song: "preset-7" });
  await app.act.start();
  playBeats(setup, 40, 12);
  app.act.stop();
  const records = await stored(app);
  const record = records.find((entry) => entry.song === "preset-7");
  expect(record).toMatchObject({ played: 40, miss: 0, score: 93, seconds: 20, bars: 10, instrument: "Piano", song: "preset-7" });
  expect(record?.mean).toBeCloseTo(12, 6);
  expect(screen().dialog).toBe("result");
  expect(app.state().practice.result?.id).toBe(record?.id);
  expect(app.state().practice.history.some((entry) => entry.id === record?.id)).toBe(true);
  expect(activity).toHaveBeenCalledWith("practice", 1, true);
});

test.each<[string, (setup: TestApp) => void]>([
  ["a run on the stage", ({ app }) => app.act.stop()],
  ["an interrupted native session", ({ app }) => onStudioUpdate(app, { type: "interrupted", packet: { run: app.studio.run, position: 0, latency: 0, missing: 0, events: [], reason: 1, callbacks: 0, peak: 0, xruns: 0 } })],
])("%s is stored silently", async (name, end) => {
  const setup = testApplication({ screen: name.includes("stage") ? { view: "stage" } : {} });
  const activity = vi.spyOn(setup.app.effects.review, "activity");
  await setup.app.act.start();
  const before = (await stored(setup.app)).length;
  playBeats(setup, 40, 0);
  end(setup);
  expect((await stored(setup.app)).length).toBe(before + 1);
  expect(setup.screen().dialog).toBeNull();
  expect(activity).not.toHaveBeenCalledWith("practice", 1, expect.anything());
});

test("a run of under two seconds is not kept", async () => {
  const setup = testApplication();
  await setup.app.act.start();
  const before = (await stored(setup.app)).length;
  playBeats(setup, 2, 0);
  setup.app.act.stop();
  expect((await stored(setup.app)).length).toBe(before);
  expect(setup.screen().dialog).toBeNull();
});

test("a setlist item that moves on is recorded silently with its identifier as the piece", async () => {
  const presets = [
    { name: "One", id: "entry-one", p: { ...defaultPattern(), end: 2 } },
    { name: "Two", id: "entry-two", p: { ...defaultPattern(), end: 2, bpm: 100 } },
  ];
  const setup = testApplication({ presets });
  const { app, web } = setup;
  app.act.stage(0);
  await vi.waitFor(() => expect(app.studio.run).not.toBe(0));
  playBeats(setup, 8, 5);
  web.deliver(Float64Array.of(5, web.currentTime, 1, 0, 0, 0, app.studio.run));
  const records = await stored(app);
  expect(records.find((entry) => entry.song === "entry-one")).toMatchObject({ played: 8, bars: 2 });
  expect(setup.screen().dialog).toBeNull();
});
