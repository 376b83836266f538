// Backups and pattern files through the application's actions: what one application saves, a fresh
// one takes back unchanged, a second restore changes nothing, and a refused file changes nothing.
import { describe, expect, test, vi } from "vitest";
import { defaultPattern } from "../../src/model/pattern";
import { getScore, putScore } from "../../src/storage/scores";
import { click, clickPattern, repeatedScore, scorePattern, sha256 } from "../files/mediaFixtures";
import { recordKinds } from "../files/recordKinds";
import { deleteDatabase, startWithEmptyStores } from "./freshStores";
import { testApplication } from "./testApplication";

const errorText = "Could not complete that action. Check the file or permission.";
const presets = [
  { name: "Own click", id: "a1", p: clickPattern(click) },
  { name: "Chorale", id: "a2", p: scorePattern(repeatedScore) },
];

startWithEmptyStores();

/** An application with a record of every kind, two presets with media and a look; its saved backup. */
async function savedBackup() {
  const { app, window } = testApplication();
  await app.archive.load();
  await putScore("pcm:" + sha256(click), click);
  await putScore(sha256(repeatedScore), repeatedScore);
  app.act.setPresets(presets);
  app.act.setSettings({ design: { model: 1, metal: 2, weight: 1, text: "Studio" }, cabinet: [{ model: 2, metal: 1, weight: 0, text: "Hall" }] });
  await app.archive.append(recordKinds().map(([, record]) => record));
  await app.act.backup();
  expect(window.saved.map((file) => file.name)).toEqual(["backup.json"]);
  const history = app.state().practice.history;
  await app.archive.close();
  const { design, cabinet } = app.state().settings;
  return { file: window.saved[0]!.content, history, design, cabinet };
}

describe("backup and restore", () => {
  test("every kind of record, the presets with their media and the looks come back unchanged, and a second restore changes nothing", async () => {
    const { file, history, design, cabinet } = await savedBackup();
    await deleteDatabase("veltano.practice");
    await deleteDatabase("veltano.scores");
    const { app, screen } = testApplication({ pattern: { bpm: 77 } });
    await app.archive.load();
    await app.act.restore(file);
    expect(screen().notice).toBe("✓");
    const restored = app.state();
    expect(restored.practice.history).toEqual(history);
    expect(restored.presets).toEqual(presets);
    expect([restored.settings.design, restored.settings.cabinet]).toEqual([design, cabinet]);
    expect(restored.patterns.pattern.bpm).toBe(77);
    expect([await getScore("pcm:" + sha256(click)), await getScore(sha256(repeatedScore))]).toEqual([click, repeatedScore]);

    await app.act.restore(file);
    const again = app.state();
    expect([again.practice.history, again.presets, again.settings]).toEqual([restored.practice.history, restored.presets, restored.settings]);
    await app.archive.close();
  });

  test.each<[string, (text: string) => string]>([
    ["an edited score", (text) => text.replace("Part 1", "Part 9")],
    ["a record of another tempo", (text) => text.replace(/"bpm":\d+/, '"bpm":120.05')],
    ["cut short", (text) => text.slice(0, -2)],
  ])("a backup with %s restores nothing and shows the error text", async (_, edit) => {
    const { file } = await savedBackup();
    await deleteDatabase("veltano.practice");
    await deleteDatabase("veltano.scores");
    const { app, screen, stored } = testApplication();
    await app.archive.load();
    await app.act.restore(new Blob([edit(await file.text())]));
    expect(screen().notice).toBe(errorText);
    expect([app.state().practice.history, stored("presets"), app.state().settings.design]).toEqual([[], null, undefined]);
    expect(await app.archive.snapshot()).toEqual([]);
    await app.archive.close();
  });
});

describe("pattern files", () => {
  test("the pattern saved as pattern.veltano replaces another, volume and mute included", async () => {
    await putScore(sha256(repeatedScore), repeatedScore);
    const saved = { ...scorePattern(repeatedScore), volume: 0.4, mute: true };
    const first = testApplication({ pattern: saved });
    await first.app.act.exportPattern();
    expect(first.window.saved.map((file) => file.name)).toEqual(["pattern.veltano"]);
    await deleteDatabase("veltano.scores");
    const { app, pattern } = testApplication();
    await app.act.importPattern(first.window.saved[0]!.content);
    expect(pattern()).toEqual(saved);
    expect(await getScore(sha256(repeatedScore))).toBe(repeatedScore);
  });

  test.each([
    ["above 15,000,000 bytes", new Blob([new Uint8Array(15_000_001)])],
    ["without its click", new Blob([JSON.stringify(clickPattern(click))])],
  ])("a file %s is refused and the pattern stays", async (_, file) => {
    const { app, pattern, screen } = testApplication();
    await app.act.importPattern(file);
    expect([pattern(), screen().notice]).toEqual([defaultPattern(), errorText]);
  });
});
