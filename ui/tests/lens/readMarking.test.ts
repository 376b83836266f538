import { readFileSync } from "node:fs";
import { expect, test } from "vitest";
import { coreWasmPath } from "../../coreWasm";
import { readMarking, type MarkingExports } from "../../src/lens/readMarking";

// The reader in the built core.wasm, through the same calls the worker makes.
const module = new WebAssembly.Module(readFileSync(coreWasmPath()));
const fresh = () => new WebAssembly.Instance(module, {}).exports as unknown as MarkingExports;
const paper = (w: number, h: number) => new Uint8ClampedArray(4 * w * h).fill(255);

test.each<[string, number, number, number]>([
  ["47 wide", 47, 40, 4 * 47 * 40],
  ["31 high", 60, 31, 4 * 60 * 31],
  ["1,701,000 pixels", 1701, 1000, 4 * 1701 * 1000],
  ["data of the wrong length", 60, 40, 4 * 60 * 40 - 4],
  ["a fractional width", 60.5, 40, 4 * 60 * 40],
])("%s is an error", (_name, w, h, bytes) => {
  expect(readMarking(fresh(), { w, h, data: new Uint8ClampedArray(bytes), templates: [] })).toEqual({ error: true });
});

test("a blank page of the largest size reads as nothing, twice on one instance", () => {
  const core = fresh();
  for (let i = 0; i < 2; i++) {
    expect(readMarking(core, { w: 1460, h: 1150, data: paper(1460, 1150), templates: [] })).toEqual({ bpm: null, meter: null });
  }
});
