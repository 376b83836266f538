import "fake-indexeddb/auto";
import { createHash } from "node:crypto";
import { readFileSync } from "node:fs";
import { afterEach, describe, expect, test, vi } from "vitest";
import { getScore } from "../../src/storage/scores";
import { testApplication } from "./testApplication";

const ERROR = "Could not complete that action. Check the file or permission.";
const valse = () => new File([readFileSync(new URL("../../src/score/samples/valse.musicxml", import.meta.url))], "valse.musicxml");

const sha256 = (text: string) => createHash("sha256").update(text).digest("hex");

afterEach(() => vi.unstubAllGlobals());

describe("score actions", () => {
  test("a loaded score becomes the pattern with the current volume and mute, and no preset stays loaded", async () => {
    const { app, pattern, screen, stored } = testApplication({ pattern: { volume: 0.3, mute: true } });
    app.dispatch({ type: "loadSong", song: "preset-1" });
    await app.act.loadScore(valse());
    expect(pattern()).toMatchObject({ volume: 0.3, mute: true, bpm: 132, groups: [3], end: 20 });
    expect(pattern().score?.title).toBe("Valse miniature");
    expect((stored("pattern") as { map: unknown[] }).map).toHaveLength(3);
    expect(screen().song).toBe("");
    expect(await getScore(pattern().score!.key)).toContain("Valse miniature");
    app.act.undo();
    expect(pattern().map).toEqual([]);
  });

  test("a score is dropped, and not stored, when the pattern changed while it was loading", async () => {
    const { app, pattern } = testApplication();
    // A text of its own, so that no other test's load has stored it.
    const text = (await valse().text()) + "<!-- dropped -->";
    const loading = app.act.loadScore(new File([text], "valse.musicxml"));
    app.act.patch({ bpm: 90 });
    await loading;
    expect(pattern()).toMatchObject({ bpm: 90, map: [], score: null });
    await expect(getScore(sha256(text))).rejects.toThrow("score missing");
  });

  test("a refused file leaves the pattern and shows the error text", async () => {
    const { app, pattern, screen } = testApplication({ pattern: { bpm: 77 } });
    await app.act.loadScore(new File(["<score-partwise/>"], "broken.musicxml"));
    expect([pattern().bpm, pattern().map, screen().notice]).toEqual([77, [], ERROR]);
  });

  test("a sample that cannot be fetched fails and stays off the stage", async () => {
    vi.stubGlobal("fetch", async () => new Response("", { status: 404 }));
    const warn = vi.spyOn(console, "warn").mockImplementation(() => undefined);
    const { app, screen } = testApplication();
    await app.act.loadSample(0);
    expect(warn).toHaveBeenCalledWith("Error", "score");
    expect([screen().view, screen().notice]).toEqual(["pendulum", ERROR]);
  });

  test("clearing drops the map, the score and the end bar", async () => {
    const { app, pattern } = testApplication();
    await app.act.loadScore(valse());
    app.act.clearScore();
    expect(pattern()).toMatchObject({ map: [], score: null, accents: null, end: 0, bpm: 132 });
  });
});
