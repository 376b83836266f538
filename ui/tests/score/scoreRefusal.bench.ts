// Prints how long score texts built to slow the safety checks take to be refused: a valid score
// followed by many document-type openers, or with a title nested 400 000 levels deep, read directly
// and as the score of a pattern file (read the same way from backups and assignments).
// Usage: npm run bench (Node; no build needed).
import "fake-indexeddb/auto";
import { test } from "vitest";
import { readPatternFile } from "../../src/files/patternFile";
import { parseScore } from "../../src/score/parseScore";
import { repeatedScore, scorePattern, sha256 } from "../files/mediaFixtures";

const RUNS = 5;
const median = (values: number[]) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)] ?? Number.NaN;

function refusalTime(read: () => unknown): Promise<{ ms: number; word: string }> {
  return (async () => {
    const times: number[] = [];
    let word = "accepted";
    for (let k = 0; k < RUNS; k += 1) {
      const started = performance.now();
      try {
        await read();
      } catch (error) {
        word = (error as Error).message;
      }
      times.push(performance.now() - started);
    }
    return { ms: median(times), word };
  })();
}

test("refusing score texts made to slow the checks", async () => {
  const nested = "<a>".repeat(400_000) + "</a>".repeat(400_000);
  const texts: Record<string, string> = {
    "10 000 × '<!doctype '": repeatedScore + "<!doctype ".repeat(10_000),
    "80 000 × \"<!doctype '\"": repeatedScore + "<!doctype '".repeat(80_000),
    "a title nested 400 000 deep": repeatedScore.replace("<part-list>", `<work><work-title>${nested}</work-title></work><part-list>`),
  };
  const { score: _score, ...plain } = scorePattern(repeatedScore);
  for (const [name, text] of Object.entries(texts)) {
    const direct = await refusalTime(() => parseScore(text));
    const order = scorePattern(repeatedScore).score!.order;
    const file = JSON.stringify({ ...plain, score: { key: sha256(text), title: "x", order }, sources: { [sha256(text)]: text } });
    const imported = await refusalTime(() => readPatternFile(file));
    console.log(
      `${name} (${(text.length / 1000).toFixed(0)} kB): parseScore "${direct.word}" in ${direct.ms.toFixed(1)} ms, ` +
        `pattern file "${imported.word}" in ${imported.ms.toFixed(1)} ms (median of ${RUNS})`,
    );
  }
});
