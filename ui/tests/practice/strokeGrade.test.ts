import { expect, test } from "vitest";
import { countStroke, gradeStroke, noMotion } from "../../src/practice/strokeGrade";

const span = (bpm: number) => 60000 / bpm;

// Beat at 10 000 ms; the stroke `d` ms from it.
test.each([
  // 240 BPM at 30 fps: the least tolerance, 55 ms.
  { bpm: 240, fps: 30, d: 0, grade: "center" },
  { bpm: 240, fps: 30, d: 55, grade: "center" },
  { bpm: 240, fps: 30, d: -55, grade: "center" },
  { bpm: 240, fps: 30, d: 56, grade: "late" },
  { bpm: 240, fps: 30, d: -56, grade: "early" },
  // 240 BPM at 20 fps: 1.5 × 50 ms = 75 ms.
  { bpm: 240, fps: 20, d: 75, grade: "center" },
  { bpm: 240, fps: 20, d: -76, grade: "early" },
  { bpm: 240, fps: 20, d: 76, grade: "late" },
  // 15 fps: 1.5 × 66.7 ms = 100 ms, still below 0.48 × 250 ms.
  { bpm: 240, fps: 15, d: 100, grade: "center" },
  { bpm: 240, fps: 15, d: 101, grade: "late" },
  // Frames 100 ms apart give 150 ms: too coarse from 192 BPM (0.48 × 312.5 ms) on.
  { bpm: 240, fps: 10, d: 0, grade: null },
  { bpm: 192, fps: 10, d: 0, grade: null },
  { bpm: 191, fps: 10, d: 0, grade: "center" },
  { bpm: 191, fps: 10, d: 151, grade: "late" },
  // 15 fps reaches its limit at 288 BPM (0.48 × 208.3 ms = 100 ms).
  { bpm: 288, fps: 15, d: 0, grade: null },
  { bpm: 287, fps: 15, d: 0, grade: "center" },
  // A stroke near the next or the previous beat is folded onto it.
  { bpm: 240, fps: 30, d: 260, grade: "center" },
  { bpm: 240, fps: 30, d: 180, grade: "early" },
  { bpm: 240, fps: 30, d: -180, grade: "late" },
  { bpm: 240, fps: 30, d: 374, grade: "late" },
  { bpm: 240, fps: 30, d: -374, grade: "early" },
  // More than a beat and a half away is not graded.
  { bpm: 240, fps: 30, d: 376, grade: null },
  { bpm: 240, fps: 30, d: -376, grade: null },
])("$d ms from a beat at $bpm BPM seen at $fps fps is $grade", ({ bpm, fps, d, grade }) => {
  expect(gradeStroke({ at: 10000 + d, resolution: 1000 / fps }, 10000, span(bpm))).toBe(grade);
});

test("every stroke counts and a graded one adds to its class", () => {
  const counts = [null, "center", "early", "center", "late"].reduce(
    (sum, grade) => countStroke(sum, grade as "center" | "early" | "late" | null),
    noMotion,
  );
  expect(counts).toEqual({ strokes: 5, early: 1, center: 2, late: 1 });
});
