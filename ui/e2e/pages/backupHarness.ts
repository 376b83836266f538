// Backups, pattern and assignment files in this window against the real key-value storage and
// IndexedDB: a window's data to back up, the whole stored state to compare, and a fuzz loop over
// damaged files. Needs the archive of archiveHarness.
import { readAssignment, writeAssignment } from "../../src/files/assignmentFile";
import { checkBackup } from "../../src/files/backupCheck";
import { readBackup } from "../../src/files/backupRead";
import { writeBackup } from "../../src/files/backupWrite";
import { readPatternFile, writePatternFile } from "../../src/files/patternFile";
import { defaultPattern, validatePattern, type Pattern } from "../../src/model/pattern";
import { parseScore } from "../../src/score/parseScore";
import { contentKey } from "../../src/storage/contentKey";
import { putScore } from "../../src/storage/scores";
import { click, repeatedScore } from "../../tests/files/mediaTexts";
import { mutated, mutatedText } from "../../tests/files/mutate";
import { recordKinds } from "../../tests/files/recordKinds";
import { seededRandom } from "../../tests/seededRandom";

declare global {
  interface Window {
    backupFile: Blob;
    /** This module, loaded in the page. */
    files: typeof import("./backupHarness");
  }
}

const task = { id: "0f8fad5b-d9cb-469f-a165-70867728950e", title: "Chorale", goal: 80, bars: 5, bpm: 120 };

async function mediaPatterns(): Promise<{ own: Pattern; scored: Pattern }> {
  const base = defaultPattern();
  const own = validatePattern({ ...base, tracks: [{ ...base.tracks[0], sound: 50 }], sampleKey: await contentKey(click) });
  const { pattern, order, title } = parseScore(repeatedScore);
  const scored = validatePattern({ ...pattern, score: { key: await contentKey(repeatedScore), title, order } });
  return { own, scored };
}

/** The records of every kind, oldest first, as stored. */
export const kinds = () => recordKinds().map(([kind, record]) => [kind, JSON.parse(JSON.stringify(record))] as const);

/** Presets on an own click and on a score with their media, a look, and a record of every kind. */
export async function fill(): Promise<void> {
  const { own, scored } = await mediaPatterns();
  await putScore("pcm:" + (await contentKey(click)), click);
  await putScore(await contentKey(repeatedScore), repeatedScore);
  localStorage.setItem("veltano.presets", JSON.stringify([{ name: "Own click", id: "a1", p: own }, { name: "Chorale", id: "a2", p: scored }]));
  localStorage.setItem("veltano.settings", JSON.stringify({ design: { model: 1, metal: 2, weight: 1, text: "Studio" } }));
  await window.archive.append(recordKinds().map(([, record]) => record));
}

/** Writes the window's backup; keeps its bytes for the restores. */
export async function backup(): Promise<{ name: string; size: number }> {
  const { name, content } = await writeBackup(window.archive);
  window.backupFile = content;
  return { name, size: content.size };
}

export async function restore(file: Blob = window.backupFile): Promise<void> {
  await window.archive.restore(await checkBackup(await readBackup(file)));
}

function scoreStore(): Promise<[IDBValidKey, unknown][]> {
  return new Promise((resolve, reject) => {
    const request = indexedDB.open("veltano.scores", 1);
    request.onupgradeneeded = () => request.result.createObjectStore("scores");
    request.onerror = () => reject(request.error);
    request.onsuccess = () => {
      const database = request.result;
      const store = database.transaction("scores").objectStore("scores");
      const keys = store.getAllKeys();
      const values = store.getAll();
      values.onsuccess = () => {
        database.close();
        resolve(keys.result.map((key, k) => [key, values.result[k]]));
      };
    };
  });
}

/** Everything a restore or a file read may change, as one text. */
export async function storedState(): Promise<string> {
  // The user's data: not the archive's own bookkeeping (its mirror, and the marks of merged restores).
  const own = new Set(["veltano.sessions", "veltano.restored"]);
  const stored = Object.fromEntries(Object.keys(localStorage).filter((key) => !own.has(key)).map((key) => [key, JSON.parse(localStorage.getItem(key) ?? "null")]));
  return JSON.stringify({ records: await window.archive.snapshot(), stored, scores: await scoreStore() });
}

export function clearScores(): Promise<void> {
  return new Promise((resolve, reject) => {
    const request = indexedDB.deleteDatabase("veltano.scores");
    request.onsuccess = () => resolve();
    request.onerror = () => reject(request.error);
  });
}

// Every word a check may fail with; anything else thrown by a damaged file is a fault.
const namedWords = new Set([
  "backup size", "backup", "Invalid click sample", "score missing", "score checksum", "order", "assignment", "tempo or duration", "file",
  "sample", "invalid", "accent", "score",
  "session", "focus", "position", "comparison", "reprise", "ungraded", "routine", "echo", "task", "motion",
]);

export interface FuzzReport {
  readonly cases: number;
  readonly refused: number;
  /** Seed, file kind and what went wrong, for every case that threw something unnamed or changed anything before failing. */
  readonly faults: string[];
}

type Reader = (text: string) => Promise<unknown>;

/** Damaged backups, pattern files and assignment files, `count` of each from `seed`. */
export async function fuzz(seed: number, count: number): Promise<FuzzReport> {
  const { own, scored } = await mediaPatterns();
  const files: [string, string, Reader][] = [
    ["backup", await window.backupFile.text(), (text) => restore(new Blob([text]))],
    ["pattern", await writePatternFile({ ...scored, sampleKey: own.sampleKey, tracks: own.tracks }), readPatternFile],
    ["assignment", await writeAssignment(task, scored), readAssignment],
  ];
  const faults: string[] = [];
  let refused = 0;
  for (const [kind, text, read] of files) {
    const parsed: unknown = JSON.parse(text);
    for (let n = 0; n < count; n += 1) {
      const random = seededRandom(seed + n);
      const damaged = random() < 0.2 ? mutatedText(text, random) : JSON.stringify(mutated(parsed, random));
      const before = await storedState();
      try {
        await read(damaged);
      } catch (error) {
        refused += 1;
        const word = error instanceof SyntaxError ? null : (error as Error).message;
        if (word !== null && !namedWords.has(word)) faults.push(`${kind} ${seed + n}: ${(error as Error).name} ${word}`);
        if ((await storedState()) !== before) faults.push(`${kind} ${seed + n}: changed before failing with ${word}`);
      }
    }
  }
  return { cases: files.length * count, refused, faults };
}

/** `count` records, the kinds in turn under new identifiers with 128 offsets each, stored as the archive writes them. */
export async function fillRecords(count: number): Promise<void> {
  const made = recordKinds().map(([, record]) => record);
  const random = seededRandom(count);
  for (let first = 0; first < count; first += 5000) {
    const batch = Array.from({ length: Math.min(5000, count - first) }, (_, k) => {
      const n = first + k;
      const offsets = Array.from({ length: 128 }, () => Math.round((random() - 0.5) * 600) / 10);
      return { ...made[n % made.length]!, id: crypto.randomUUID(), at: made[0]!.at - n * 60_000, offsets };
    });
    await window.archive.append(batch);
  }
}

/** Bytes of the kept backup's JSON text. */
export async function backupTextBytes(): Promise<number> {
  return new TextEncoder().encode(JSON.stringify(await readBackup(window.backupFile))).length;
}
