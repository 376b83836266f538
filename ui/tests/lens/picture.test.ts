import { expect, test } from "vitest";
import { checkPictureFile, pictureScale } from "../../src/lens/picture";
import { readingLine } from "../../src/screens/photo/readingLine";

test.each<[string, number, string, boolean]>([
  ["a PNG of 20,000,000 bytes", 20_000_000, "image/png", true],
  ["a PNG one byte larger", 20_000_001, "image/png", false],
  ["an AVIF", 1000, "image/avif", true],
  ["a HEIC", 1000, "image/heic", true],
  ["a GIF", 1000, "image/gif", false],
  ["a file of no type", 1000, "", false],
])("%s is accepted: %s", (_name, size, type, accepted) => {
  if (accepted) expect(() => checkPictureFile({ size, type })).not.toThrow();
  else expect(() => checkPictureFile({ size, type })).toThrow("image");
});

test.each<[number, number, number]>([
  [3000, 2000, 0.4867],
  [1000, 2300, 0.5],
  [800, 600, 1],
])("%s × %s is scaled by %s", (width, height, scale) => {
  expect(pictureScale(width, height)).toBeCloseTo(scale, 4);
});

test.each([
  [{ bpm: 96, meter: { n: 6, den: 8 } }, "96 BPM　·　6/8"],
  [{ bpm: null, meter: { n: 12, den: 16 } }, "—　·　12/16"],
  [{ bpm: 120, meter: null }, "120 BPM　·　—"],
])("the reading line of %j is %s", (reading, line) => {
  expect(readingLine(reading)).toBe(line);
});
