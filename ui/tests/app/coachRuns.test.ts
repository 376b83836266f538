// The coach's runs through the application and the audio controller: a routine's parts become
// silent records with credited seconds and end in the summary, a play-back exercise records what it
// met, an assignment's run records its task, the adaptive trainer moves the tempo without undo steps,
// and the practice timer ends by itself.
import { describe, expect, test, vi } from "vitest";
import { barSeconds, defaultPattern, type Pattern } from "../../src/model/pattern";
import { checkRecord } from "../../src/practice/recordCheck";
import { planIntervals } from "../../src/practice/intervals";
import type { GuidedRecord } from "../../src/practice/guidedRecord";
import { ScriptedHost, settle } from "../audio/scripted";
import { testApplication } from "./testApplication";

type Harness = ReturnType<typeof testApplication>;

const step = 1;
const end = 2;
const song = 5;

/**
 * Plays `pattern` from `at`: its count-in, then `bars` bars from bar `first`, every sounding step
 * tapped `offset`(bar) ms off (null: not tapped). Returns the time after the last step.
 */
function playBars(h: Harness, pattern: Pattern, at: number, bars: number, offset: (bar: number) => number | null, first = 0): number {
  const steps = pattern.tracks[0]!.steps;
  const span = barSeconds(pattern) / steps.length;
  let t = at;
  for (let bar = first > 0 ? first : 0 - pattern.count; bar < first + bars; bar += 1) {
    steps.forEach((level, beat) => {
      h.web.deliver(Float64Array.of(step, t, bar, beat, span, pattern.bpm, h.app.studio.run));
      const ms = bar >= 0 && level > 0 ? offset(bar) : null;
      if (ms !== null) h.app.studio.listening.hit(t + ms / 1000, "tap");
      t += span;
    });
  }
  return t;
}

/** The records in the practice archive once its queued work is done, oldest first. */
const archived = async (h: Harness) => [...(await h.app.archive.snapshot())].reverse() as GuidedRecord[];

/** What this test adds to the archive the tests share. */
async function recorder(h: Harness): Promise<() => Promise<GuidedRecord[]>> {
  const known = new Set((await archived(h)).map((record) => record.id));
  return async () => (await archived(h)).filter((record) => !known.has(record.id));
}

describe("a routine", () => {
  const plan = planIntervals({ ...testApplication().pattern(), bpm: 120 }, { bpm: 120, bars: 2, times: 3, rest: 0 });

  test("refuses to start away from the Practice tab", async () => {
    const h = testApplication();
    expect(await h.app.act.guide(plan)).toBe(false);
    expect(h.app.state().coach.routine).toBeNull();
  });

  test("records every part it played, silently, and ends in its summary", async () => {
    const h = testApplication({ screen: { tab: "practice" } });
    const records = await recorder(h);
    expect(await h.app.act.guide(plan)).toBe(true);
    expect(h.app.state().practice.routine).toBe(true);
    // The pattern is the routine's while it plays.
    expect(h.app.act.patch({ bpm: 90 })).not.toBe("applied");
    let t = h.web.currentTime;
    plan.parts.forEach((part, index) => {
      if (index > 0) h.web.deliver(Float64Array.of(song, t, index, 0, 0, 0, h.app.studio.run));
      t = playBars(h, part.p, t, part.p.end, () => 4);
    });
    h.web.deliver(Float64Array.of(end, t, 0, 0, 0, 0, h.app.studio.run));
    const kept = await records();
    expect(kept.map((record) => record.routine)).toEqual(
      [1, 2, 3].map((index) => ({ id: kept[0]!.routine!.id, index, total: 3, kind: "repetition", full: true, finished: index === 3 })),
    );
    expect(kept.map((record) => [record.seconds, record.score, record.song])).toEqual([
      [4, 98, ""],
      [4, 98, ""],
      [4, 98, ""],
    ]);
    expect(h.app.state().coach.summary).toEqual(kept);
    expect(h.screen().dialog).toBe("result");
    expect(h.app.state().practice.routine).toBe(false);
  });

  test("stopped in its second part, credits what was played of it", async () => {
    const h = testApplication({ screen: { tab: "practice" } });
    const records = await recorder(h);
    await h.app.act.guide(plan);
    let t = playBars(h, plan.parts[0]!.p, h.web.currentTime, 2, () => 0);
    h.web.deliver(Float64Array.of(song, t, 1, 0, 0, 0, h.app.studio.run));
    t = playBars(h, plan.parts[1]!.p, t, 1, () => 0);
    h.web.currentTime = t + 1;
    h.app.act.stop();
    expect((await records()).map((record) => [record.seconds, record.routine?.index, record.routine?.full])).toEqual([
      [4, 1, true],
      [3, 2, false],
    ]);
    expect(h.screen().dialog).toBe("result");
  });
});

describe("beat vibration", () => {
  test("stays still during a routine's break and during a play-back exercise", async () => {
    const h = testApplication({ screen: { tab: "practice" } });
    expect(h.app.act.setSettings({ vibrate: true })).toBe(true);
    const withBreak = planIntervals({ ...h.pattern(), bpm: 120 }, { bpm: 120, bars: 1, times: 2, rest: 2 });
    expect(withBreak.parts.map((part) => part.kind)).toEqual(["repetition", "pauseTime", "repetition"]);
    await h.app.act.guide(withBreak);
    const felt: number[] = [];
    let t = h.web.currentTime;
    withBreak.parts.forEach((part, index) => {
      if (index > 0) h.web.deliver(Float64Array.of(song, t, index, 0, 0, 0, h.app.studio.run));
      const before = h.window.vibrations.length;
      t = playBars(h, part.p, t, Math.max(1, part.p.end), () => null);
      felt.push(h.window.vibrations.length - before);
    });
    expect([felt[0]! > 0, felt[1], felt[2]! > 0]).toEqual([true, 0, true]);

    const other = testApplication({ screen: { tab: "practice" } });
    expect(other.app.act.setSettings({ vibrate: true })).toBe(true);
    expect(await other.app.act.echo("basic", 0)).toBe(true);
    const [example, answer] = other.app.state().coach.exercise!.parts;
    t = playBars(other, example, other.web.currentTime, 1, () => null);
    other.web.deliver(Float64Array.of(song, t, 1, 0, 0, 0, other.app.studio.run));
    playBars(other, answer, t, 2, () => null);
    expect(other.window.vibrations).toEqual([]);
  });
});

describe("a play-back exercise", () => {
  test("grades the answer, not the example, and records what it met", async () => {
    const h = testApplication({ screen: { tab: "practice" } });
    const records = await recorder(h);
    expect(await h.app.act.echo("basic", 0)).toBe(true);
    const [example, answer] = h.app.state().coach.exercise!.parts;
    let t = playBars(h, example, h.web.currentTime, 1, () => 30);
    // No live feedback while the example plays.
    expect(h.app.state().practice.hit).toBeNull();
    h.web.deliver(Float64Array.of(song, t, 1, 0, 0, 0, h.app.studio.run));
    t = playBars(h, answer, t, 2, () => 5);
    expect(h.app.state().practice.hit).not.toBeNull();
    h.web.deliver(Float64Array.of(end, t, 0, 0, 0, 0, h.app.studio.run));
    const [record] = await records();
    expect(record?.echo).toEqual({ kind: "basic", index: 0, goal: 90, version: 1, full: true, met: true });
    expect([record?.bars, record?.played, record?.miss, record?.score]).toEqual([2, 8, 0, 97]);
  });

  test.each<[string, (h: Harness, t: number) => void, boolean, string | null, boolean]>([
    ["the engine's end: full, reported, may lead to a rating", (h, t) => h.web.deliver(Float64Array.of(end, t, 0, 0, 0, 0, h.app.studio.run)), true, "result", true],
    ["a stop in the answer: reported", (h) => h.app.act.stop(), false, "result", false],
    ["a silent stop in the answer: kept without a report", (h) => h.app.act.stop(true), false, null, false],
  ])("%s", async (_name, finish, full, dialog, rating) => {
    const h = testApplication({ screen: { tab: "practice" } });
    const records = await recorder(h);
    const activity = vi.spyOn(h.app.effects.review, "activity");
    await h.app.act.echo("basic", 0);
    const [example, answer] = h.app.state().coach.exercise!.parts;
    let t = playBars(h, example, h.web.currentTime, 1, () => 0);
    h.web.deliver(Float64Array.of(song, t, 1, 0, 0, 0, h.app.studio.run));
    t = playBars(h, answer, t, 2, () => 0);
    h.web.currentTime = t;
    finish(h, t);
    expect((await records()).map((record) => record.echo?.full)).toEqual([full]);
    await settle();
    expect(h.screen().dialog).toBe(dialog);
    expect(activity.mock.calls.some(([kind]) => kind === "practice")).toBe(rating);
  });

  test("stopped during the example leaves no record", async () => {
    const h = testApplication({ screen: { tab: "practice" } });
    const records = await recorder(h);
    await h.app.act.echo("basic", 0);
    playBars(h, h.app.state().coach.exercise!.parts[0], h.web.currentTime, 1, () => 0);
    h.app.act.stop();
    expect(await records()).toEqual([]);
    expect(h.app.state().coach.exercise).toBeNull();
  });
});

describe("an assignment", () => {
  const task = { id: "0f8fad5b-d9cb-469f-a165-70867728950e", title: "Étude 4", goal: 80, bars: 3, bpm: 120 };
  const lesson: Pattern = { ...defaultPattern(), mode: "challenge", end: 3, bpm: 120, count: 1 };

  test.each<[string, number, (h: Harness, t: number) => void, boolean]>([
    ["played to its end is complete and met", 3, (h, t) => h.web.deliver(Float64Array.of(end, t, 0, 0, 0, 0, h.app.studio.run)), true],
    ["stopped in its last bar is neither", 2, (h) => h.app.act.stop(), false],
  ])("%s; its record carries the task and passes the backup check", async (_name, bars, finish, complete) => {
    const h = testApplication();
    const records = await recorder(h);
    expect(await h.app.act.apply(lesson, task)).toBe(true);
    expect([h.screen().tab, h.app.state().practice.assignment]).toEqual(["practice", true]);
    // The pattern is the assignment's while it plays.
    expect(h.app.act.patch({ bpm: 90 })).not.toBe("applied");
    const t = playBars(h, lesson, h.web.currentTime, bars, () => 0);
    h.web.currentTime = t;
    finish(h, t);
    const [record, ...more] = await records();
    expect(more).toEqual([]);
    expect([record?.task, record?.goal, record?.song, record?.bars]).toEqual([{ ...task, complete, met: complete }, complete, "", bars]);
    expect(() => checkRecord(JSON.parse(JSON.stringify(record)))).not.toThrow();
    expect([h.app.state().coach.task, h.app.state().practice.assignment]).toEqual([null, false]);
    await settle();
    expect(h.screen().dialog).toBe("result");
  });
});

describe("adaptive tempo", () => {
  test("each window's score moves the running tempo without an undo step", async () => {
    const h = testApplication({ pattern: { mode: "adaptive", every: 1, bpm: 100, limit: 160 } });
    expect(await h.app.act.start()).toBe(true);
    const tempos: number[] = [];
    let t = h.web.currentTime;
    // 96 (+2), 80 (−5), then 60 (−10): the new tempo is applied as the running pattern.
    [7.2, 36, 72].forEach((ms, bar) => {
      t = playBars(h, h.pattern(), t, 1, () => ms, bar);
      tempos.push(h.pattern().bpm);
    });
    playBars(h, h.pattern(), t, 1, () => 0, 3);
    tempos.push(h.pattern().bpm);
    expect(tempos).toEqual([100, 102, 97, 87]);
    expect(h.app.state().patterns.undo).toEqual([]);
    // The engine hears each tempo, in tenths of a bpm.
    expect(h.web.posted.map((message) => (message as { grid?: number[] }).grid?.[0]).filter(Boolean)).toEqual([1020, 970, 870]);
  });
});

describe("the practice timer", () => {
  const timer = { mode: "timer", bpm: 120 } as const;

  test("a web run ends at its first step at or after the daily minutes, and is recorded", async () => {
    const h = testApplication({ pattern: timer });
    const records = await recorder(h);
    h.app.act.setSettings({ minutes: 5 });
    expect(await h.app.act.start()).toBe(true);
    const t = playBars(h, h.pattern(), h.web.currentTime, 150, () => 0);
    // 150 bars of 2 s: the last step began 0.5 s before the limit.
    expect(h.screen().run).toBe(true);
    h.web.currentTime = t;
    h.web.deliver(Float64Array.of(step, t, 150, 0, 0.5, 120, h.app.studio.run));
    expect([h.screen().run, h.app.studio.run]).toEqual([false, 0]);
    expect((await records()).map((record) => [record.seconds, record.bars])).toEqual([[300, 150]]);
  });

  test("the native player is given the daily minutes", async () => {
    const h = testApplication({ pattern: timer, native: new ScriptedHost() });
    h.app.act.setSettings({ minutes: 20 });
    void h.app.act.start();
    await settle();
    expect(h.host?.requests.map((request) => [request.action, "seconds" in request ? request.seconds : null])).toEqual([["start", 1200]]);
  });
});
