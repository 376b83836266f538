import { readFileSync } from "node:fs";
import { describe, expect, test } from "vitest";
import { parseScore } from "../../src/score/parseScore";
import { unpackScore } from "../../src/score/unpackScore";

const sample = (name: string) => new URL(`../../src/score/samples/${name}`, import.meta.url);
const range = (from: number, to: number) => Array.from({ length: to - from + 1 }, (_, k) => from + k - 1);

describe("the sample pieces", () => {
  test("Valse miniature repeats bars 1–4 and changes tempo at bars 9 and 13", () => {
    const score = parseScore(readFileSync(sample("valse.musicxml"), "utf8"));
    expect(score.title).toBe("Valse miniature");
    expect(score.engrave).toBe(true);
    expect(score.order).toEqual([...range(1, 4), ...range(1, 4), ...range(5, 16)]);
    expect(score.pattern.map).toEqual([
      [0, 132, 3, 4],
      [12, 152, 3, 4],
      [16, 132, 3, 4],
    ]);
    expect(score.pattern.end).toBe(20);
    expect(score.pattern.bpm).toBe(132);
    expect(score.pattern.groups).toEqual([3]);
  });

  test("Après la pluie goes D.S. al Coda through a meter change", () => {
    const score = parseScore(unpackScore(readFileSync(sample("apres-la-pluie.mxl"))));
    expect(score.title).toBe("Après la pluie");
    expect(score.order).toEqual([...range(1, 8), ...range(2, 5), ...range(9, 12)]);
    expect(score.pattern.map).toEqual([
      [0, 96, 3, 4],
      [5, 112, 4, 4],
      [8, 96, 3, 4],
      [12, 88, 3, 4],
    ]);
    expect(score.pattern.accents).toEqual([[3], [4], [3], [3]]);
    expect(score.pattern.end).toBe(16);
  });

  test("Heure bleue changes tempo inside bars 3, 4 and 7", () => {
    const score = parseScore(readFileSync(sample("heure-bleue.musicxml"), "utf8"));
    expect(score.order).toEqual(range(1, 8));
    expect(score.pattern.map).toEqual([
      [0, 84, 3, 4],
      [2, 84, 3, 4, [[2, 80], [2.5, 76]]],
      [3, 76, 3, 4, [[1, 72], [2, 68]]],
      [4, 84, 3, 4],
      [6, 84, 3, 4, [[1, 72], [2, 66]]],
      [7, 60, 3, 4],
    ]);
  });
});
