// Prints the score figures in Chromium: import of a generated 4096-measure score (parse alone, and
// the whole file entry with hashing and storing), and its engraving, with the longest stretch in
// which the page could not draw a frame.
import type { Page } from "playwright-core";
import { test } from "vitest";
import { fileSession } from "./session";

const MEASURES = 4096;
const RUNS = 5;

const session = fileSession("sources");

/** A one-part piano-like score: quarter notes in 3/4 and 4/4 alternating every 64 bars, a tempo mark every 32. */
function generatedScore(measures: number): string {
  const bars: string[] = [];
  for (let m = 0; m < measures; m += 1) {
    const beats = Math.floor(m / 64) % 2 ? 4 : 3;
    const time = m % 64 === 0 ? `<attributes>${m === 0 ? "<divisions>2</divisions>" : ""}<time><beats>${beats}</beats><beat-type>4</beat-type></time></attributes>` : "";
    const tempo = m % 32 === 0 ? `<direction><direction-type><metronome><beat-unit>quarter</beat-unit><per-minute>${90 + (m % 7) * 5}</per-minute></metronome></direction-type><sound tempo="${90 + (m % 7) * 5}"/></direction>` : "";
    const notes = Array.from({ length: beats }, (_, k) => `<note><pitch><step>${"CDEFGAB"[(m + k) % 7]}</step><octave>5</octave></pitch><duration>2</duration><type>quarter</type></note>`).join("");
    bars.push(`<measure number="${m + 1}">${time}${tempo}${notes}</measure>`);
  }
  return `<?xml version="1.0" encoding="UTF-8"?><score-partwise version="4.0"><work><work-title>Long study</work-title></work><part-list><score-part id="P1"><part-name>Piano</part-name></score-part></part-list><part id="P1">${bars.join("")}</part></score-partwise>`;
}

const median = (values: number[]) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)] ?? Number.NaN;

async function modulesPage(): Promise<Page> {
  const page = await session.context.newPage();
  page.on("pageerror", (error) => console.error(error));
  await page.goto(`${session.baseUrl}e2e/pages/modules.html`);
  return page;
}

test("importing and engraving a 4096-measure score", async () => {
  const text = generatedScore(MEASURES);
  const page = await modulesPage();
  const imports = await page.evaluate(
    async ({ text, runs }) => {
      const load = (window as unknown as { importModule(path: string): Promise<Record<string, (...args: unknown[]) => unknown>> }).importModule;
      const { parseScore } = await load("/src/score/parseScore.ts");
      const { importScore } = await load("/src/score/importScore.ts");
      const parse: number[] = [];
      const full: number[] = [];
      let rows = 0;
      for (let k = 0; k < runs; k += 1) {
        let started = performance.now();
        rows = (parseScore!(text) as { pattern: { map: unknown[] } }).pattern.map.length;
        parse.push(performance.now() - started);
        started = performance.now();
        await importScore!(new File([text], "long.musicxml"));
        full.push(performance.now() - started);
      }
      return { parse, full, rows };
    },
    { text, runs: RUNS },
  );
  console.log(
    `score import, ${MEASURES} measures (${(text.length / 1e6).toFixed(2)} MB, ${imports.rows} map rows): ` +
      `parse median ${median(imports.parse).toFixed(0)} ms (max ${Math.max(...imports.parse).toFixed(0)}), ` +
      `whole file entry median ${median(imports.full).toFixed(0)} ms (max ${Math.max(...imports.full).toFixed(0)})`,
  );

  const engraving = await page.evaluate(async (text) => {
    const load = (window as unknown as { importModule(path: string): Promise<Record<string, (...args: unknown[]) => unknown>> }).importModule;
    const { engravingSource, engravingText } = await load("/src/score/engravingText.ts");
    const { engrave } = await load("/src/screens/stage/scoreEngraver.ts");
    const sheet = document.createElement("div");
    sheet.style.width = "1000px";
    document.body.append(sheet);
    let last = performance.now();
    let longest = 0;
    let running = true;
    requestAnimationFrame(function frame(time) {
      longest = Math.max(longest, time - last);
      last = time;
      if (running) requestAnimationFrame(frame);
    });
    const settle = () => new Promise((resolve) => setTimeout(resolve, 100));
    // As the stage does it: parse once, then draw the window of the playing measure.
    let started = performance.now();
    const root = engravingSource!(text);
    const parse = performance.now() - started;
    started = performance.now();
    await engrave!(sheet, engravingText!(root, 0), 1000);
    const first = performance.now() - started;
    await settle();
    const firstGap = longest;
    longest = 0;
    started = performance.now();
    const drawn = (await engrave!(sheet, engravingText!(root, 4096 - 48), 1000)) as { measureBox(index: number): unknown };
    const later = performance.now() - started;
    await settle();
    running = false;
    return { parse, first, later, firstGap, laterGap: longest, lastBox: drawn.measureBox(47) !== null };
  }, text);
  console.log(
    `score engraving, ${MEASURES} measures in windows of 48: parse ${engraving.parse.toFixed(0)} ms; first window ${engraving.first.toFixed(0)} ms ` +
      `(longest frame gap ${engraving.firstGap.toFixed(0)} ms); last window ${engraving.later.toFixed(0)} ms (longest frame gap ${engraving.laterGap.toFixed(0)} ms); ` +
      `last measure drawn: ${engraving.lastBox}`,
  );
  await page.close();
});
