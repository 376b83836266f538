import { expect, test } from "vitest";
import { analysisText } from "../src/screens/metro/analysis";
import { dialAngle, dialTempo, pointerAngle } from "../src/screens/metro/dial";
import { roundToField } from "../src/screens/fields/numberField";
import { positionTempo, swingFor, tempoPosition } from "../src/screens/metro/scale";
import { addTap, median, tempoFromTimes } from "../src/model/tapTempo";
import { texts } from "../src/texts";

test("the pendulum scale runs through its points and clamps past its ends", () => {
  expect([10, 40, 100, 200, 400].map(tempoPosition)).toEqual([160, 228, 476, 727, 840]);
  expect([tempoPosition(5), tempoPosition(500), tempoPosition(70)]).toEqual([160, 840, 352]);
  expect([positionTempo(100), positionTempo(900), positionTempo(352)]).toEqual([10, 400, 70]);
  for (const bpm of [12, 57, 133, 321]) expect(positionTempo(tempoPosition(bpm))).toBeCloseTo(bpm, 9);
});

test("a beat's swing: an end on the beat, the other ends one span either side, amplitude 10° to 24°", () => {
  const swing = swingFor({ at: 10, span: 0.5, index: 3 }, 10.1);
  expect(swing.angles.map((angle) => angle + 0)).toEqual([22, -22, 22]);
  expect(swing.duration).toBe(1);
  expect(swing.elapsed).toBeCloseTo(0.6, 9);
  expect(swingFor({ at: 0, span: 0.1, index: 0 }, 0).angles[1]).toBeCloseTo(10, 9);
  expect(swingFor({ at: 0, span: 2, index: 1 }, 0).angles[1]).toBeCloseTo(-24, 9);
  // Heard before the swing begins: the rod waits at its first end.
  expect(swingFor({ at: 5, span: 0.25, index: 0 }, 4).elapsed).toBeCloseTo(-0.75, 9);
});

test("the dial: angle and tempo, 108 at the top, nothing beyond ±154°", () => {
  expect([dialAngle(10), dialAngle(400), dialAngle(107.5)]).toEqual([-140, 140, 0]);
  expect(dialTempo(0)).toBe(108);
  expect([dialTempo(-150), dialTempo(150), dialTempo(154), dialTempo(160), dialTempo(-154.5)]).toEqual([10, 400, 400, null, null]);
  expect([pointerAngle(0, -1), pointerAngle(1, 0), pointerAngle(-1, 0)]).toEqual([0, 90, -90]);
  expect(pointerAngle(0, 1)).toBe(180);
});

test("number fields round to their step and clamp; text that is not a number applies nothing", () => {
  expect(roundToField("87.46", 10, 400, 0.1)).toBe(87.5);
  expect(roundToField("1200", 10, 400, 0.1)).toBe(400);
  expect(roundToField("3,25", 0, 10, 0.5)).toBe(3.5);
  expect(roundToField("0.333", 0, 1, 0.001)).toBe(0.33);
  expect([roundToField("", 10, 400, 1), roundToField("x", 10, 400, 1)]).toEqual([null, null]);
});

test("the analysis text", () => {
  const t = texts("en");
  expect(analysisText(t, { ms: 25, bpm: 120 }, null)).toBe("On time · +25 ms");
  expect(analysisText(t, { ms: -26, bpm: 120 }, null)).toBe("Early · -26 ms");
  expect(analysisText(t, { ms: 40, bpm: 120 }, 99)).toBe("Late · +40 ms");
  expect(analysisText(t, null, 98.5)).toBe("98.5 BPM");
  expect(analysisText(t, null, null)).toBe("Ready");
});

test("tap tempo keeps the last 8 taps, starts over after 6.2 s, takes the upper median", () => {
  expect(median([3, 1, 2, 4])).toBe(3);
  expect(tempoFromTimes([0])).toBe(null);
  expect(tempoFromTimes([0, 0.5, 1.0, 1.6])).toBe(120);
  expect(tempoFromTimes([0, 0.1, 7])).toBe(null);
  let taps: number[] = [];
  for (let i = 0; i < 10; i++) taps = addTap(taps, i * 0.5);
  expect(taps).toEqual([1, 1.5, 2, 2.5, 3, 3.5, 4, 4.5]);
  expect(addTap(taps, 4.5 + 6.3)).toEqual([10.8]);
  expect(addTap(taps, 4.5 + 6.2)).toHaveLength(8);
});
