// Practice assignments through the application's actions: an exported file reads back as the same
// task and pattern and loads onto the Practice tab; a file too large is refused unread, and a
// failure shows the general error text.
import { expect, test, vi } from "vitest";
import { readAssignment } from "../../src/files/assignmentFile";
import { testApplication } from "./testApplication";

const goal = { title: "Scales, hands apart", bars: 12, goal: 85 };
const uuid = /^[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}$/;

test("an exported assignment reads back as the same task and pattern, and loads onto the Practice tab", async () => {
  const h = testApplication({ pattern: { bpm: 96, div: 2, swing: 60, volume: 0.3, mute: true } });
  await h.app.act.exportAssignment(goal);
  const [saved, ...more] = h.window.saved;
  expect([saved?.name, more.length, h.screen().notice]).toEqual(["lesson.veltano-task", 0, ""]);
  const text = await saved!.content.text();
  const { task, pattern } = await readAssignment(text);
  expect(task).toEqual({ id: expect.stringMatching(uuid), ...goal, bpm: 96 });
  expect(pattern).toEqual({ ...h.pattern(), mode: "challenge", end: 12, volume: 0.78, mute: false });
  await h.app.act.loadAssignment(new File([text], "lesson.veltano-task"));
  expect(h.app.state().coach.assignment).toEqual({ task, pattern });
  h.app.act.clearAssignment();
  expect(h.app.state().coach.assignment).toBeNull();
});

test("each export is a new assignment", async () => {
  const h = testApplication();
  await h.app.act.exportAssignment(goal);
  await h.app.act.exportAssignment(goal);
  const ids = await Promise.all(h.window.saved.map(async ({ content }) => (await readAssignment(await content.text())).task.id));
  expect(new Set(ids).size).toBe(2);
});

test.each([
  ["15 000 000 bytes is read", 15_000_000, 1],
  ["one byte more is refused unread", 15_000_001, 0],
])("a file of %s", async (_name, size, reads) => {
  const h = testApplication();
  const file = new File([new Uint8Array(size)], "big.veltano-task");
  const text = vi.spyOn(file, "text");
  await h.app.act.loadAssignment(file);
  expect(text).toHaveBeenCalledTimes(reads);
  expect([h.app.state().coach.assignment, h.screen().notice]).toEqual([null, "Could not complete that action. Check the file or permission."]);
});

test.each<[string, Record<string, unknown>]>([
  ["a file of another type", { type: "veltano.pattern" }],
  ["a tempo other than the pattern's", { bpm: 97 }],
])("%s loads nothing and shows the error text", async (_name, change) => {
  const h = testApplication();
  await h.app.act.exportAssignment(goal);
  const text = JSON.stringify({ ...JSON.parse(await h.window.saved[0]!.content.text()), ...change });
  await h.app.act.loadAssignment(new File([text], "lesson.veltano-task"));
  expect([h.app.state().coach.assignment, h.screen().notice]).toEqual([null, "Could not complete that action. Check the file or permission."]);
});

test("nothing is exported while playing", async () => {
  const h = testApplication();
  await h.app.act.start();
  await h.app.act.exportAssignment(goal);
  expect(h.window.saved).toEqual([]);
});
