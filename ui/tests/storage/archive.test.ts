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
  readonly published: () => readonly Row[] | null;
}

function openWindow(): Window {
  let warned = 0;
  let published: readonly Row[] | null = null;
  const archive = new PracticeArchive<Row>({
    publish: (list) => (published = list),
    mirror: (list) => storage.setItem("veltano.sessions", JSON.stringify(list)),
    updated: () => undefined,
    warn: () => (warned += 1),
  });
  windows.push(archive);
  return { archive, warned: () => warned, published: () => published };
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
