import { expect, test } from "vitest";
import { checkPictureFile, checkPictureSize, pictureScale } from "../../src/lens/picture";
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
  [1460, 1150, 1],
  [1461, 1150, 1460 / 1461],
  [1460, 1151, 1150 / 1151],
  [1150, 1460, 1150 / 1460],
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

test.each<[number, number, boolean]>([
  [10_000, 5_000, true],
  [5_000, 10_000, true],
  [10_001, 5_000, false],
  [1, 1, true],
  [0, 100, false],
  [100, 0, false],
])("a picture of %i × %i pixels is taken: %s", (width, height, taken) => {
  if (taken) expect(() => checkPictureSize(width, height)).not.toThrow();
  else expect(() => checkPictureSize(width, height)).toThrow("size");
});
