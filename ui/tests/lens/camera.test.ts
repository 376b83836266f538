import { expect, test } from "vitest";
import { frameSize } from "../../src/lens/camera";

test.each([
  { from: [1280, 720], to: [224, 126] },
  { from: [720, 1280], to: [126, 224] },
  { from: [640, 480], to: [224, 168] },
  { from: [224, 126], to: [224, 126] },
  // Smaller frames are never enlarged.
  { from: [160, 90], to: [160, 90] },
  { from: [1920, 1], to: [224, 1] },
])("a $from.0 × $from.1 frame is handed over at $to.0 × $to.1", ({ from, to }) => {
  const { width, height } = frameSize(from[0] ?? 0, from[1] ?? 0);
  expect([width, height]).toEqual(to);
});
