import { afterEach, expect, test, vi } from "vitest";
import { FIRST_SCREEN_FACES, firstScreenFaces } from "../src/screens/firstScreenFaces";

afterEach(() => {
  vi.useRealTimers();
});

const fontSet = (load: (font: string) => Promise<FontFace[]>) => ({ load }) as unknown as FontFaceSet;

test("the first screen waits for each of its faces, by weight and style", async () => {
  const asked: string[] = [];
  await firstScreenFaces(fontSet((font) => (asked.push(font), Promise.resolve([]))));
  expect(asked).toContain('italic 400 1em "EB Garamond"');
  expect(asked).toHaveLength(FIRST_SCREEN_FACES.length);
  expect(FIRST_SCREEN_FACES.map((face) => face.file)).toContain("bodoni-moda-latin-500-normal");
});

test("a face that fails or never loads keeps the screen waiting no longer than the limit", async () => {
  await expect(firstScreenFaces(fontSet(() => Promise.reject(new Error("damaged"))))).resolves.toBeUndefined();
  vi.useFakeTimers();
  let done = false;
  void firstScreenFaces(fontSet(() => new Promise(() => undefined))).then(() => (done = true));
  await vi.advanceTimersByTimeAsync(399);
  expect(done).toBe(false);
  await vi.advanceTimersByTimeAsync(1);
  expect(done).toBe(true);
});
