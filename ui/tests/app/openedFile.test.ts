// Files handed to the application from outside (the desktop shell's command line): which kind each
// is, that each takes the path a chosen file takes, and that a backup is restored only when agreed.
import "fake-indexeddb/auto";
import { readFileSync } from "node:fs";
import { describe, expect, test, vi } from "vitest";
import { openedKind } from "../../src/files/openedKind";
import { takeOpenedFile } from "../../src/host/openedFile";
import { defaultPattern } from "../../src/model/pattern";
import { startWithEmptyStores } from "./freshStores";
import { testApplication } from "./testApplication";

const errorText = "Could not complete that action. Check the file or permission.";
const valse = () => new File([readFileSync(new URL("../../src/score/samples/valse.musicxml", import.meta.url))], "valse.musicxml");
const preset = { name: "Waltz", id: "w1", p: { ...defaultPattern(), bpm: 96 } };

startWithEmptyStores();

/** The backup an application with one preset saves. */
async function savedBackup(): Promise<File> {
  const { app, window } = testApplication();
  await app.archive.load();
  app.act.setPresets([preset]);
  await app.act.backup();
  await app.archive.close();
  return new File([window.saved[0]!.content], "Veltano-backup.json");
}

describe("the kind of an opened file", () => {
  test.each<[string, string, string | null]>([
    ["Lesson.veltano-task", "{}", "assignment"],
    ["groove.veltano", "{}", "pattern"],
    ["GROOVE.VELTANO", "{}", "pattern"],
    ["valse.musicxml", "<score-partwise/>", "score"],
    ["valse.xml", "<score-partwise/>", "score"],
    ["valse.mxl", "PK", "score"],
    ["Veltano-backup.json.gz", "\x1f\x8b", "backup"],
    ["Veltano-backup.json", '{"version":1,"log":[],"presets":[]}', "backup"],
    ["renamed.json", ' { "version" : 1, "log" : [] }', "backup"],
    ["pattern.json", '{"bpm":120,"version":1}', "pattern"],
    ["notes.txt", "{}", null],
    ["veltano", "{}", null],
  ])("%s is %s", async (name, text, kind) => {
    expect(await openedKind(new File([text], name))).toBe(kind);
  });
});

describe("opening a file from outside", () => {
  test("a score imports into the pattern", async () => {
    const { app, pattern } = testApplication();
    await app.act.openFile(valse());
    expect(pattern()).toMatchObject({ bpm: 132, groups: [3], end: 20 });
    expect(pattern().score?.title).toBe("Valse miniature");
  });

  test("a pattern file replaces the pattern", async () => {
    const saved = { ...defaultPattern(), bpm: 143, volume: 0.4 };
    const first = testApplication({ pattern: saved });
    await first.app.act.exportPattern();
    const { app, pattern } = testApplication();
    await app.act.openFile(new File([first.window.saved[0]!.content], "groove.veltano"));
    expect(pattern()).toEqual(saved);
  });

  test("an assignment goes onto the Practice tab", async () => {
    const teacher = testApplication({ pattern: { bpm: 88 } });
    await teacher.app.act.exportAssignment({ title: "Scales", bars: 8, goal: 90 });
    const { app, screen } = testApplication();
    await app.act.openFile(new File([teacher.window.saved[0]!.content], "lesson.veltano-task"));
    expect(screen().tab).toBe("practice");
    expect(app.state().coach.assignment?.task).toMatchObject({ title: "Scales", bars: 8, goal: 90, bpm: 88 });
  });

  test.each([
    ["agreed to is restored", true, [preset]],
    ["declined restores nothing", false, []],
  ])("a backup asks first, and %s", async (_, agree, presets) => {
    const file = await savedBackup();
    const { app, window } = testApplication();
    await app.archive.load();
    window.agree = agree;
    await app.act.openFile(file);
    expect(window.questions).toHaveLength(1);
    expect(window.questions[0]).toContain("Veltano-backup.json");
    expect(app.state().presets).toEqual(presets);
    await app.archive.close();
  });

  test.each([
    ["a file of no known kind", new File(["{}"], "notes.txt")],
    ["a damaged pattern file", new File(["{"], "groove.veltano")],
  ])("%s shows the error text and leaves the pattern", async (_, file) => {
    const { app, pattern, screen, window } = testApplication();
    await app.act.openFile(file);
    expect([pattern(), screen().notice, window.questions]).toEqual([defaultPattern(), errorText, []]);
  });
});

describe("the desktop shell's opened file", () => {
  test("is fetched from the path the shell noted, under its own name, once", async () => {
    const scope: { __VELTANO_OPENED__?: unknown } = { __VELTANO_OPENED__: { name: "valse.mxl", path: "__opened" } };
    const fetched: string[] = [];
    const fetcher = (async (address: string) => {
      fetched.push(address);
      return new Response(new Uint8Array([80, 75, 3, 4]));
    }) as typeof fetch;
    const file = await takeOpenedFile(scope, fetcher);
    expect([file?.name, [...new Uint8Array(await file!.arrayBuffer())]]).toEqual(["valse.mxl", [80, 75, 3, 4]]);
    expect(await takeOpenedFile(scope, fetcher)).toBeNull();
    expect(fetched).toEqual(["/__opened"]);
  });

  test.each<[string, unknown]>([
    ["no note", undefined],
    ["a note without a name", { path: "__opened" }],
  ])("with %s there is no file and nothing is fetched", async (_, note) => {
    const fetcher = vi.fn() as unknown as typeof fetch;
    expect(await takeOpenedFile({ __VELTANO_OPENED__: note }, fetcher)).toBeNull();
    expect(fetcher).not.toHaveBeenCalled();
  });

  test("a file the shell cannot serve fails with \"file\"", async () => {
    const fetcher = (async () => new Response("", { status: 404 })) as unknown as typeof fetch;
    await expect(takeOpenedFile({ __VELTANO_OPENED__: { name: "a.veltano", path: "__opened" } }, fetcher)).rejects.toThrow("file");
  });
});
