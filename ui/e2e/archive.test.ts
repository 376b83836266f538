// The practice archive on Chromium's own key-value storage and IndexedDB, each page a window.
import type { Page } from "playwright-core";
import { afterEach, beforeEach, expect, test } from "vitest";
import { harnessPage } from "./harnessPage";
import { fileSession } from "./session";

const session = fileSession("sources");
const opened: Page[] = [];

async function openWindow(): Promise<Page> {
  const page = await harnessPage(session);
  opened.push(page);
  return page;
}

beforeEach(async () => {
  const page = await openWindow();
  await page.evaluate(() => window.harness.clearAll());
  await page.close();
});

afterEach(async () => {
  for (const page of opened.splice(0)) if (!page.isClosed()) await page.close();
});

const ids = (list: readonly { id: string }[]) => list.map((entry) => entry.id);

test("a record appended while the database cannot be opened stays pending and is stored by the next sync", async () => {
  const page = await openWindow();
  const result = await page.evaluate(async () => {
    const { harness, archive } = window;
    harness.breakOpening("refuse");
    const failure = await archive.append([harness.record("a", 1)]).catch((error: Error) => error.name);
    const pendingAfterFailure = harness.pendingKeys().length;
    harness.breakOpening("restore");
    const list = await archive.snapshot();
    return { failure, pendingAfterFailure, list: list.map((entry) => entry.id), pending: harness.pendingKeys().length, stored: await harness.storedBlocks() };
  });
  expect(result).toEqual({ failure: "UnknownError", pendingAfterFailure: 1, list: ["a"], pending: 0, stored: { blocks: [[1, ["a"]]], extras: 0 } });
});

test("a window closed between the pending write and the transaction loses nothing", async () => {
  const first = await openWindow();
  await first.evaluate(() => {
    window.harness.breakOpening("hang");
    void window.archive.append([window.harness.record("kept", 5)]);
  });
  await first.waitForFunction(() => window.harness.pendingKeys().length === 1);
  await first.close();
  const second = await openWindow();
  const result = await second.evaluate(async () => ({ list: (await window.archive.load()).map((entry) => entry.id), pending: window.harness.pendingKeys(), stored: await window.harness.storedBlocks() }));
  expect(result).toEqual({ list: ["kept"], pending: [], stored: { blocks: [[1, ["kept"]]], extras: 0 } });
});

test("the same record in a pending entry and in a restore is stored once", async () => {
  const page = await openWindow();
  const result = await page.evaluate(async () => {
    const { harness, archive } = window;
    localStorage.setItem(`veltano.pending.${crypto.randomUUID()}`, JSON.stringify([harness.record("twice", 3)]));
    const list = await archive.restore({ log: [harness.record("twice", 3), harness.record("new", 4)], presets: [], cabinet: [], design: undefined });
    return { list: list.map((entry) => entry.id), stored: await harness.storedBlocks() };
  });
  // The restore's payload waits in "extras" until its merge has surely reached the disk.
  expect(result).toEqual({ list: ["new", "twice"], stored: { blocks: [[1, ["twice", "new"]]], extras: 1 } });
});

test("1200 new records are written as blocks of 500, 500 and 200; a later window continues the numbering", async () => {
  const first = await openWindow();
  const sizes = await first.evaluate(async () => {
    await window.archive.append(window.harness.records(1200, "r"));
    return (await window.harness.storedBlocks()).blocks.map(([key, block]) => [key, block.length]);
  });
  expect(sizes).toEqual([[1, 500], [2, 500], [3, 200]]);
  const second = await openWindow();
  const after = await second.evaluate(async () => {
    const list = await window.archive.append([window.harness.record("late", 5000)]);
    return { count: list.length, newest: list[0]?.id, blocks: (await window.harness.storedBlocks()).blocks.map(([key, block]) => [key, block.length]) };
  });
  expect(after).toEqual({ count: 1201, newest: "late", blocks: [[1, 500], [2, 500], [3, 200], [4, 1]] });
});

test("a mirror holding no list is copied to its recovery key and rewritten from the archive", async () => {
  const first = await openWindow();
  await first.evaluate(async () => {
    await window.archive.append([window.harness.record("one", 1)]);
    localStorage.setItem("veltano.sessions", '{"broken":true}');
  });
  await first.close();
  const second = await openWindow();
  const result = await second.evaluate(async () => {
    await window.archive.load();
    return {
      recovery: localStorage.getItem("veltano.recovery.veltano.sessions"),
      mirror: (JSON.parse(localStorage.getItem("veltano.sessions") ?? "null") as { id: string }[]).map((entry) => entry.id),
      warned: window.archiveLog.warned,
    };
  });
  expect(result).toEqual({ recovery: '{"broken":true}', mirror: ["one"], warned: 1 });
});

test("a pending entry with a damaged row keeps the good rows and its raw text", async () => {
  const page = await openWindow();
  const result = await page.evaluate(async () => {
    const key = `veltano.pending.${crypto.randomUUID()}`;
    const text = JSON.stringify([window.harness.record("good", 1), { id: "bad", at: "yesterday" }]);
    localStorage.setItem(key, text);
    const list = await window.archive.load();
    return { list: list.map((entry) => entry.id), kept: localStorage.getItem(`veltano.recovery.${key}`) === text, pending: localStorage.getItem(key), warned: window.archiveLog.warned };
  });
  expect(result).toEqual({ list: ["good"], kept: true, pending: null, warned: 1 });
});

test("a restore with a record lacking an identifier stores nothing of it", async () => {
  const page = await openWindow();
  const result = await page.evaluate(async () => {
    const { harness, archive } = window;
    const before = localStorage.getItem("veltano.presets");
    const failure = await archive
      .restore({ log: [harness.record("fine", 1), { at: 2 }], presets: [{ name: "A", p: {}, id: "p1" }], cabinet: [], design: { model: 1 } })
      .catch((error: Error) => error.message);
    return { failure, list: (await archive.snapshot()).length, stored: await harness.storedBlocks(), presets: localStorage.getItem("veltano.presets") === before };
  });
  expect(result).toEqual({ failure: "session ID", list: 0, stored: { blocks: [], extras: 0 }, presets: true });
});

test("a restore merges presets by identifier and takes its design only when none is set; a failed merge changes nothing", async () => {
  const page = await openWindow();
  const result = await page.evaluate(async () => {
    const { harness, archive } = window;
    localStorage.setItem("veltano.presets", JSON.stringify([{ name: "Mine", p: {}, id: "p1" }]));
    localStorage.setItem("veltano.settings", JSON.stringify({ theme: "Night" }));
    const presetsOf = () => (JSON.parse(localStorage.getItem("veltano.presets") ?? "[]") as { id: string; name: string }[]).map((p) => `${p.id} ${p.name}`);
    const settings = () => JSON.parse(localStorage.getItem("veltano.settings") ?? "{}") as Record<string, unknown>;
    const cabinet = [{ model: 2, metal: 1, weight: 0, text: "Ada" }];
    await archive.restore({ log: [], presets: [{ name: "Theirs", p: {}, id: "p1" }, { name: "New", p: {}, id: "p2" }], cabinet, design: { model: 1, metal: 0, weight: 2, text: "" } });
    const merged = { presets: presetsOf(), settings: settings(), updated: window.archiveLog.updated };
    await archive.restore({ log: [], presets: [], cabinet, design: { model: 0, metal: 2, weight: 2, text: "" } });
    const again = settings();
    // The settings write is refused: the presets written before it are put back, the payload waits.
    const presetsBefore = localStorage.getItem("veltano.presets");
    harness.refuseWrites("veltano.settings");
    const failure = await archive.restore({ log: [], presets: [{ name: "Later", p: {}, id: "p3" }], cabinet: [], design: undefined }).catch((error: Error) => error.name);
    const untouched = localStorage.getItem("veltano.presets") === presetsBefore;
    const waiting = (await harness.storedBlocks()).extras;
    harness.refuseWrites(null);
    await archive.snapshot();
    return { merged, again, failure, untouched, waiting, finally: presetsOf(), left: (await harness.storedBlocks()).extras };
  });
  expect(result.merged).toEqual({
    presets: ["p1 Mine", "p2 New"],
    settings: { theme: "Night", cabinet: [{ model: 2, metal: 1, weight: 0, text: "Ada" }], design: { model: 1, metal: 0, weight: 2, text: "" } },
    updated: 1,
  });
  expect(result.again).toEqual(result.merged.settings);
  expect(result).toMatchObject({ failure: "QuotaExceededError", untouched: true, waiting: 3, finally: ["p1 Mine", "p2 New", "p3 Later"], left: 3 });
});

test("a merged payload waits until its merge has settled, and is merged again if storage lost the merge meanwhile", async () => {
  const first = await openWindow();
  const merged = await first.evaluate(async () => {
    const { harness, archive } = window;
    await archive.restore({ log: [harness.record("kept", 1)], presets: [{ name: "Theirs", p: {}, id: "p1" }], cabinet: [], design: undefined });
    return { presets: localStorage.getItem("veltano.presets"), extras: (await harness.storedBlocks()).extras };
  });
  expect(merged).toEqual({ presets: JSON.stringify([{ name: "Theirs", p: {}, id: "p1" }]), extras: 1 });
  await first.close();

  // Everything died before local storage reached the disk: the database kept the restore, storage did not.
  const second = await openWindow();
  const result = await second.evaluate(async () => {
    const { harness, archive } = window;
    const presets = () => (JSON.parse(localStorage.getItem("veltano.presets") ?? "[]") as { id: string }[]).map((p) => p.id);
    for (const key of ["veltano.presets", "veltano.settings", "veltano.restored"]) localStorage.removeItem(key);
    const list = (await archive.load()).map((entry) => entry.id);
    const again = presets();
    // The user removes the preset; within the settling time it is not merged a second time.
    localStorage.setItem("veltano.presets", "[]");
    await archive.snapshot();
    const removed = presets();
    const waiting = (await harness.storedBlocks()).extras;
    const realNow = Date.now.bind(Date);
    Date.now = () => realNow() + 60_000;
    await archive.snapshot();
    return { list, again, removed, waiting, settled: (await harness.storedBlocks()).extras, marks: localStorage.getItem("veltano.restored"), finally: presets() };
  });
  expect(result).toEqual({ list: ["kept"], again: ["p1"], removed: [], waiting: 1, settled: 0, marks: null, finally: [] });
});

test("a commit in one window reaches the other's history and makes it read settings again", async () => {
  const first = await openWindow();
  const second = await openWindow();
  await Promise.all([first.evaluate(() => window.archive.load()), second.evaluate(() => window.archive.load())]);
  await first.evaluate(() => window.archive.append([window.harness.record("shared", 9)]));
  await second.waitForFunction(() => window.archiveLog.published.some((list) => list.includes("shared")) && window.archiveLog.updated > 0);
  const list = await second.evaluate(async () => (await window.archive.snapshot()).map((entry) => entry.id));
  expect(list).toEqual(["shared"]);
  expect(ids(await first.evaluate(() => window.archive.snapshot()))).toEqual(["shared"]);
});
