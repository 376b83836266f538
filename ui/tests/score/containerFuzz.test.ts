// Mutated containers: whatever the damage, reading ends soon, and a refusal is always the one word.
import { readFileSync } from "node:fs";
import { expect, test } from "vitest";
import { unpackScore } from "../../src/score/unpackScore";
import { containerXml, writeZip } from "./zipWriter";
import { seededRandom } from "../seededRandom";

const FUZZ_MILLISECONDS = 3000;
const MAX_ROUNDS = 200_000;

const seeds = [
  new Uint8Array(readFileSync(new URL("../../src/score/samples/apres-la-pluie.mxl", import.meta.url))),
  writeZip([
    { name: "META-INF/container.xml", content: containerXml("s.xml") },
    { name: "s.xml", content: `<score-partwise><part-list/>${"<part id='P1'/>".repeat(40)}</score-partwise>` },
  ]),
  writeZip([
    { name: "mimetype", content: "application/vnd.recordare.musicxml", method: 0 },
    { name: "META-INF/container.xml", content: containerXml("s.xml"), method: 0 },
    { name: "s.xml", content: "<score-partwise/>", method: 0 },
  ]),
];

const extremes = [0, 1, 0xff, 0xffff, 0xffffffff, 0x7fffffff, 22, 46];

function mutate(source: Uint8Array, random: () => number): Uint8Array {
  const bytes = Uint8Array.from(source);
  const at = () => Math.floor(random() * bytes.length);
  const kind = Math.floor(random() * 5);
  if (kind === 0) for (let k = 0; k < 1 + random() * 8; k += 1) {
      const place = at();
      bytes[place] = bytes[place]! ^ (1 << Math.floor(random() * 8));
    }
  if (kind === 1) return bytes.subarray(0, at());
  if (kind === 2) {
    const view = new DataView(bytes.buffer);
    const place = Math.min(at(), bytes.length - 4);
    view.setUint32(place, extremes[Math.floor(random() * extremes.length)]!, true);
  }
  if (kind === 3) bytes.fill(Math.floor(random() * 256), at(), at());
  if (kind === 4) {
    const cut = at();
    return Uint8Array.from([...bytes.subarray(0, cut), ...bytes.subarray(at())]);
  }
  return bytes;
}

test("mutated containers read or are refused as invalid, within bounded work", () => {
  const random = seededRandom(20);
  const started = performance.now();
  const words = new Set<string>();
  let rounds = 0;
  let read = 0;
  for (; rounds < MAX_ROUNDS && performance.now() - started < FUZZ_MILLISECONDS; rounds += 1) {
    const bytes = mutate(seeds[rounds % seeds.length]!, random);
    try {
      unpackScore(bytes);
      read += 1;
    } catch (error) {
      words.add(error instanceof Error ? error.message : String(error));
    }
  }
  console.log(`container fuzz: ${rounds} rounds, ${read} read, ${rounds - read} refused`);
  expect([...words]).toEqual(["Invalid compressed MusicXML"]);
  expect(rounds).toBeGreaterThan(100);
});
