// The interface's copy of the engine's event record must say what the engine's header says.
import { readFileSync } from "node:fs";
import { expect, test } from "vitest";
import { eventField, eventKind, eventValues } from "../src/audio/engineEvents";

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
