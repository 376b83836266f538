import { expect, test } from "vitest";
import { outputPathLine, versionLine } from "../../src/screens/settings/versionLine";

test.each([
  [null, null, "Veltano 0.14.4 · KESTU · Beta"],
  ["", "", "Veltano 0.14.4 · KESTU · Beta"],
  ["1.2.3", null, "Veltano 1.2.3 · KESTU · Beta"],
  ["1.2.3", "45", "Veltano 1.2.3 (45) · KESTU · Beta"],
])("version %s build %s: %s", (version, build, line) => {
  expect(versionLine(version, build)).toBe(line);
});

test.each([
  ["PortAudio · WASAPI · 48 kHz", null, "PortAudio · WASAPI · 48 kHz"],
  ["PortAudio · WASAPI", null, "PortAudio · WASAPI · 48 kHz"],
  [null, 44100, "Web Audio · 44.1 kHz"],
  [null, 48000, "Web Audio · 48 kHz"],
  [null, null, null],
])("output path of %s at %s: %s", (name, rate, line) => {
  expect(outputPathLine(name, rate)).toBe(line);
});
