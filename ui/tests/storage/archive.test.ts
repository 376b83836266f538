// The practice archive's rules in Node, on a fresh fake IndexedDB and an in-memory key-value storage
// per test; each archive object is one window. The browser suite runs the same rules in Chromium.
import { IDBFactory, IDBKeyRange } from "fake-indexeddb";
import { afterEach, beforeEach, describe, expect, test, vi } from "vitest";
import { PracticeArchive, type ArchivedRecord } from "../../src/storage/archive";
import { MemoryStorage } from "./memoryStorage";

interface Row extends ArchivedRecord {
  readonly day: string;
  readonly instrument: string;
  readonly seconds: number;
  readonly bpm: number;
  readonly score: number | null;
}

const record = (id: string, at: number): Row => ({ id, at, day: "2026-01-05", instrument: "Piano", seconds: 30, bpm: 120, score: 80 });
const records = (count: number, prefix: string) => Array.from({ length: count }, (_, k) => record(`${prefix}-${k}`, 1000 + k));
const ids = (list: readonly ArchivedRecord[]) => list.map((entry) => entry.id);

let storage: MemoryStorage;
let factory: IDBFactory;
const windows: PracticeArchive<Row>[] = [];

interface Window {
  readonly archive: PracticeArchive<Row>;
  readonly warned: () => number;
  readonly updated: () => number;
  readonly published: () => readonly Row[] | null;
}

function openWindow(): Window {
  let warned = 0;
  let updated = 0;
  let published: readonly Row[] | null = null;
  const archive = new PracticeArchive<Row>({
    publish: (list) => (published = list),
    mirror: (list) => storage.setItem("veltano.sessions", JSON.stringify(list)),
    updated: () => (updated += 1),
    warn: () => (warned += 1),
  });
  windows.push(archive);
  return { archive, warned: () => warned, updated: () => updated, published: () => published };
}

beforeEach(() => {
  storage = new MemoryStorage();
  factory = new IDBFactory();
  vi.stubGlobal("localStorage", storage);
  vi.stubGlobal("indexedDB", factory);
  vi.stubGlobal("IDBKeyRange", IDBKeyRange);
});

afterEach(async () => {
  for (const archive of windows.splice(0)) await archive.close();
  vi.restoreAllMocks();
  vi.unstubAllGlobals();
});

const pendingKeys = () => storageKeys().filter((key) => key.startsWith("veltano.pending."));
function storageKeys(): string[] {
  return Array.from({ length: storage.length }, (_, k) => storage.key(k) ?? "");
}

/** The database's blocks by key, each as the identifiers it holds. */
function storedBlocks(): Promise<[number, string[]][]> {
  return new Promise((resolve, reject) => {
    const request = factory.open("veltano.practice", 1);
    request.onerror = () => reject(request.error);
    request.onsuccess = () => {
      const database = request.result;
      const store = database.transaction("blocks").objectStore("blocks");
      const keys = store.getAllKeys();
      const values = store.getAll();
      values.onsuccess = () => {
        database.close();
        resolve(keys.result.map((key, k) => [key as number, ids(values.result[k] as Row[])]));
      };
    };
  });
}
const blockSizes = async () => (await storedBlocks()).map(([key, block]) => [key, block.length]);

/** The next opening of the database fails, as a locked or broken profile's does. */
function refuseNextOpening(): void {
  vi.spyOn(factory, "open").mockImplementationOnce(() => {
    throw new DOMException("The database could not be opened.", "UnknownError");
  });
}

describe("a batch is on disk before the database is touched", () => {
  test("a record appended while the database cannot be opened stays pending and the next sync stores it", async () => {
    const { archive } = openWindow();
    refuseNextOpening();
    await expect(archive.append([record("a", 1)])).rejects.toThrow("could not be opened");
    expect(pendingKeys()).toHaveLength(1);
    expect(JSON.parse(storage.getItem(pendingKeys()[0]!) ?? "null")).toEqual([record("a", 1)]);
    expect(ids(await archive.snapshot())).toEqual(["a"]);
    expect(pendingKeys()).toEqual([]);
    expect(await storedBlocks()).toEqual([[1, ["a"]]]);
  });

  test("a window that dies after the pending write loses nothing: the next window's first sync stores it", async () => {
    const first = openWindow();
    refuseNextOpening();
    await first.archive.append([record("kept", 5)]).catch(() => undefined);
    const second = openWindow();
    expect(ids(await second.archive.load())).toEqual(["kept"]);
    expect(pendingKeys()).toEqual([]);
    expect(await storedBlocks()).toEqual([[1, ["kept"]]]);
  });

  test("a pending entry rewritten with other text while the sync ran is left for the next one", async () => {
    const { archive } = openWindow();
    const key = "veltano.pending.late";
    storage.setItem(key, JSON.stringify([record("early", 1)]));
    const original = storage.getItem.bind(storage);
    // The entry changes between the sync's read and its clean-up.
    let reads = 0;
    vi.spyOn(storage, "getItem").mockImplementation((name: string) => {
      if (name === key && (reads += 1) === 2) storage.setItem(key, JSON.stringify([record("later", 2)]));
      return original(name);
    });
    expect(ids(await archive.load())).toEqual(["early"]);
    expect(pendingKeys()).toEqual([key]);
    expect(ids(await archive.snapshot())).toEqual(["later", "early"]);
    expect(pendingKeys()).toEqual([]);
  });

  test("a storage that refuses the pending entry warns, and the batch is still stored", async () => {
    const window = openWindow();
    storage.refuse = true;
    expect(ids(await window.archive.append([record("b", 2)]))).toEqual(["b"]);
    storage.refuse = false;
    expect(window.warned()).toBeGreaterThanOrEqual(1);
    expect(await storedBlocks()).toEqual([[1, ["b"]]]);
  });
});

describe("blocks of 500", () => {
  test.each<[number, number[]]>([
    [1, [1]],
    [499, [499]],
    [500, [500]],
    [501, [500, 1]],
    [1200, [500, 500, 200]],
  ])("%i new records are written as blocks of %j", async (count, sizes) => {
    const { archive } = openWindow();
    expect(await archive.append(records(count, "r"))).toHaveLength(count);
    expect(await blockSizes()).toEqual(sizes.map((size, k) => [k + 1, size]));
  });

  test("a later window reads every block, the last partial one included, and continues the numbering", async () => {
    await openWindow().archive.append(records(1200, "r"));
    const list = await openWindow().archive.append([record("late", 5000)]);
    expect([list.length, list[0]?.id, list.at(-1)?.id]).toEqual([1201, "late", "r-0"]);
    expect(await blockSizes()).toEqual([[1, 500], [2, 500], [3, 200], [4, 1]]);
  });
});

test("a commit in one window reaches the other's history and makes it read settings again", async () => {
  const first = openWindow();
  const second = openWindow();
  await Promise.all([first.archive.load(), second.archive.load()]);
  await first.archive.append([record("shared", 9)]);
  await vi.waitFor(() => expect([ids(second.published() ?? []), second.updated()]).toEqual([["shared"], 1]));
  expect(ids(await second.archive.snapshot())).toEqual(["shared"]);
});

describe("every record once", () => {
  test("the same record in a pending entry and in a restore is stored once", async () => {
    const { archive } = openWindow();
    storage.setItem("veltano.pending.x", JSON.stringify([record("twice", 3)]));
    const list = await archive.restore({ log: [record("twice", 3), record("new", 4)], presets: [], cabinet: [], design: undefined });
    expect(ids(list)).toEqual(["new", "twice"]);
    expect(await storedBlocks()).toEqual([[1, ["twice", "new"]]]);
  });

  test("a record without an identifier aborts the whole restore", async () => {
    const { archive } = openWindow();
    await expect(archive.restore({ log: [record("fine", 1), { at: 2 }], presets: [], cabinet: [], design: undefined })).rejects.toThrow("session ID");
    expect(await archive.snapshot()).toEqual([]);
    expect(await storedBlocks()).toEqual([]);
  });

  test("the list is newest first across appends", async () => {
    const { archive } = openWindow();
    await archive.append([record("middle", 20), record("oldest", 10)]);
    expect(ids(await archive.append([record("newest", 30), record("older", 15)]))).toEqual(["newest", "middle", "older", "oldest"]);
  });
});

describe("damaged lists are never discarded", () => {
  const good = record("good", 1);
  test.each<[string, string]>([
    ["a row with a text time", JSON.stringify([good, { ...record("bad", 2), at: "yesterday" }])],
    ["a row with negative seconds", JSON.stringify([good, { ...record("bad", 2), seconds: -1 }])],
    ["a row with an empty identifier", JSON.stringify([good, record("", 2)])],
    ["a row with a text offset", JSON.stringify([good, { ...record("bad", 2), offsets: [1, "2"] }])],
  ])("a pending entry with %s keeps its good rows and its raw text", async (_name, text) => {
    const window = openWindow();
    const key = "veltano.pending.damaged";
    storage.setItem(key, text);
    expect(ids(await window.archive.load())).toEqual(["good"]);
    expect(storage.getItem(`veltano.recovery.${key}`)).toBe(text);
    expect(storage.getItem(key)).toBeNull();
    expect(window.warned()).toBe(1);
  });

  test("a sound pending entry leaves no recovery copy and no warning", async () => {
    const window = openWindow();
    storage.setItem("veltano.pending.fine", JSON.stringify([good, record("two", 2), { ...record("three", 3), score: null, offsets: null }]));
    expect(ids(await window.archive.load())).toEqual(["three", "two", "good"]);
    expect(storageKeys().filter((key) => key.startsWith("veltano.recovery."))).toEqual([]);
    expect(window.warned()).toBe(0);
  });

  test.each([
    ["no list", '{"broken":true}'],
    ["no JSON", "[{"],
  ])("a mirror holding %s is copied to its recovery key and rewritten from the archive", async (_name, text) => {
    await openWindow().archive.append([record("one", 1)]);
    storage.setItem("veltano.sessions", text);
    const second = openWindow();
    await second.archive.load();
    expect(storage.getItem("veltano.recovery.veltano.sessions")).toBe(text);
    expect(ids(JSON.parse(storage.getItem("veltano.sessions") ?? "null") as Row[])).toEqual(["one"]);
    expect(second.warned()).toBe(1);
  });

  test("a damaged platform list is copied under the recovery key native and its good rows are stored", async () => {
    const window = openWindow();
    const platform = [record("native", 7), { id: 3 }];
    expect(ids(await window.archive.load(Promise.resolve(platform)))).toEqual(["native"]);
    expect(storage.getItem("veltano.recovery.native")).toBe(JSON.stringify(platform));
    expect(window.warned()).toBe(1);
  });

  test("the mirror keeps the newest 128, newest first", async () => {
    await openWindow().archive.append(records(130, "m"));
    const mirror = JSON.parse(storage.getItem("veltano.sessions") ?? "[]") as Row[];
    expect([mirror.length, mirror[0]?.id, mirror.at(-1)?.id]).toEqual([128, "m-129", "m-2"]);
  });
});

describe("a restore's presets and looks", () => {
  const presetsOf = () => (JSON.parse(storage.getItem("veltano.presets") ?? "[]") as { id: string; name: string }[]).map((p) => `${p.id} ${p.name}`);
  const settings = () => JSON.parse(storage.getItem("veltano.settings") ?? "{}") as Record<string, unknown>;
  const cabinet = [{ model: 2, metal: 1, weight: 0, text: "Ada" }];
  const extrasCount = () =>
    new Promise<number>((resolve) => {
      const request = factory.open("veltano.practice", 1);
      request.onsuccess = () => {
        const count = request.result.transaction("extras").objectStore("extras").count();
        count.onsuccess = () => {
          request.result.close();
          resolve(count.result);
        };
      };
    });

  test("presets merge by identifier, a look is taken only when none is set, and a failed merge changes nothing", async () => {
    const window = openWindow();
    storage.setItem("veltano.presets", JSON.stringify([{ name: "Mine", p: {}, id: "p1" }]));
    storage.setItem("veltano.settings", JSON.stringify({ theme: "Night" }));
    await window.archive.restore({ log: [], presets: [{ name: "Theirs", p: {}, id: "p1" }, { name: "New", p: {}, id: "p2" }], cabinet, design: { model: 1, metal: 0, weight: 2, text: "" } });
    const merged = { theme: "Night", cabinet, design: { model: 1, metal: 0, weight: 2, text: "" } };
    expect([presetsOf(), settings(), window.updated()]).toEqual([["p1 Mine", "p2 New"], merged, 1]);
    await window.archive.restore({ log: [], presets: [], cabinet, design: { model: 0, metal: 2, weight: 2, text: "" } });
    expect(settings()).toEqual(merged);

    // The settings write is refused: the presets written before it are put back, the payload waits.
    const presetsBefore = storage.getItem("veltano.presets");
    const setItem = storage.setItem.bind(storage);
    const refusing = vi.spyOn(storage, "setItem").mockImplementation((key: string, value: string) => {
      if (key === "veltano.settings") throw new DOMException("The quota has been exceeded.", "QuotaExceededError");
      setItem(key, value);
    });
    await expect(window.archive.restore({ log: [], presets: [{ name: "Later", p: {}, id: "p3" }], cabinet: [], design: undefined })).rejects.toThrow("quota");
    expect(storage.getItem("veltano.presets")).toBe(presetsBefore);
    expect(await extrasCount()).toBe(3);
    refusing.mockRestore();
    await window.archive.snapshot();
    expect(presetsOf()).toEqual(["p1 Mine", "p2 New", "p3 Later"]);
  });

  test("a merged payload is merged again when storage lost the merge, and let go a minute after it settled", async () => {
    await openWindow().archive.restore({ log: [record("kept", 1)], presets: [{ name: "Theirs", p: {}, id: "p1" }], cabinet: [], design: undefined });
    expect([storage.getItem("veltano.presets"), await extrasCount()]).toEqual([JSON.stringify([{ name: "Theirs", p: {}, id: "p1" }]), 1]);
    // Everything died before the key-value storage reached the disk: the database kept the restore.
    for (const key of ["veltano.presets", "veltano.settings", "veltano.restored"]) storage.removeItem(key);
    const clock = vi.spyOn(Date, "now").mockReturnValue(1_000_000);
    const second = openWindow();
    expect(ids(await second.archive.load())).toEqual(["kept"]);
    expect(presetsOf()).toEqual(["p1 Theirs"]);
    // Removed by the user within the settling time, it is not merged a second time.
    storage.setItem("veltano.presets", "[]");
    await second.archive.snapshot();
    expect([presetsOf(), await extrasCount()]).toEqual([[], 1]);
    clock.mockReturnValue(1_000_000 + 59_999);
    await second.archive.snapshot();
    expect(await extrasCount()).toBe(1);
    clock.mockReturnValue(1_000_000 + 60_000);
    await second.archive.snapshot();
    expect([presetsOf(), await extrasCount(), storage.getItem("veltano.restored")]).toEqual([[], 0, null]);
  });
});
