// The interface's copies of the engine's event record and of the onset message must say what the
// C++ headers say.
import { readFileSync } from "node:fs";
import { expect, test } from "vitest";
import { eventField, eventKind, eventValues, onsetField, onsetValues } from "../src/audio/engineEvents";

const header = readFileSync(new URL("../../core/include/veltano/engine.h", import.meta.url), "utf8");

/** Every `#define VELTANO_<prefix>_<NAME> <n>u` of the header, by lower-case name. */
function defines(prefix: string): Record<string, number> {
  const found: Record<string, number> = {};
  for (const [, name, value] of header.matchAll(new RegExp(`^#define VELTANO_${prefix}_(\\w+) (\\d+)u`, "gm"))) {
    found[(name as string).toLowerCase()] = Number(value);
  }
  return found;
}

test("the kinds are the header's", () => {
  expect(eventKind).toEqual(defines("EVENT"));
});

test("the positions within an event are the header's", () => {
  expect(eventField).toEqual(defines("FIELD"));
  expect(eventValues).toBe(defines("DRAIN").event);
});

test("the positions within an onset message are the analyser's", () => {
  const analyser = readFileSync(new URL("../../core/src/analysis/attacks.h", import.meta.url), "utf8");
  const found: Record<string, number> = {};
  for (const [, name, value] of analyser.matchAll(/^inline constexpr \w+ kOnset(\w+) = (\d+);/gm)) {
    found[(name as string).charAt(0).toLowerCase() + (name as string).slice(1)] = Number(value);
  }
  const { kind, values, ...positions } = found;
  expect(kind).toBe(eventKind.onset);
  expect(values).toBe(onsetValues);
  expect(positions).toEqual(onsetField);
});
