// The photo reader's page for tests and the bench: shipped faces, pictures drawn on demand and the
// real reading path (templates, core.wasm, worker).
import "../../src/screens/theme.css";
import { loadEngine } from "../../src/audio/engineLoader";
import { glyphTemplates } from "../../src/lens/glyphTemplates";
import { isMusicTemplate } from "../../src/lens/templateFaces";
import { startMarkingTask, type MarkingOutcome } from "../../src/lens/markingTask";
import { picturePixels } from "../../src/lens/picture";
import { readMarking, type MarkingExports } from "../../src/lens/readMarking";
import type { Reading } from "../../src/lens/markingTypes";
import { drawScene, type Scene } from "./markingScenes";

export interface LensHarness {
  /** The outcome of the worker reading a drawn scene, given up after `timeLimit` ms. */
  read(scene: Scene, timeLimit?: number): Promise<MarkingOutcome>;
  /** Milliseconds per reading of a drawn scene in core.wasm on this thread, and its reading. */
  time(scene: Scene, runs: number): Promise<{ ms: number[]; result: Reading | { error: true } }>;
  /** A drawn scene as the reader takes it, and the templates, for the native bench. */
  sample(scene: Scene): Promise<{ w: number; h: number; data: number[]; templates: { bins: number[]; aspect: number; char: string; music: boolean }[] }>;
  /** The size a picture of this size is scaled to. */
  scaled(width: number, height: number): { w: number; h: number };
  templateCount(): Promise<{ count: number; same: boolean; fonts: string[] }>;
  /** A drawn scene as a PNG data URL, for choosing as a file. */
  png(scene: Scene): Promise<string>;
}

async function read(scene: Scene, timeLimit?: number): Promise<MarkingOutcome> {
  const [engine, templates] = await Promise.all([loadEngine(), glyphTemplates()]);
  const canvas = drawScene(scene);
  const pixels = picturePixels(canvas, canvas.width, canvas.height);
  return startMarkingTask(engine.module, { ...pixels, templates }, timeLimit).outcome;
}

async function time(scene: Scene, runs: number) {
  const [engine, templates] = await Promise.all([loadEngine(), glyphTemplates()]);
  const canvas = drawScene(scene);
  const pixels = picturePixels(canvas, canvas.width, canvas.height);
  const ms: number[] = [];
  let result: Reading | { error: true } = { error: true };
  for (let i = 0; i < runs; i++) {
    // A fresh instance per reading, as the worker makes.
    const core = new WebAssembly.Instance(engine.module, {}).exports as unknown as MarkingExports;
    const start = performance.now();
    result = readMarking(core, { ...pixels, templates });
    ms.push(performance.now() - start);
  }
  return { ms, result };
}

async function sample(scene: Scene) {
  const templates = await glyphTemplates();
  const canvas = drawScene(scene);
  const pixels = picturePixels(canvas, canvas.width, canvas.height);
  return {
    w: pixels.w,
    h: pixels.h,
    data: Array.from(pixels.data),
    templates: templates.map((t) => ({ bins: [...t.bins], aspect: t.aspect, char: t.char, music: isMusicTemplate(t) })),
  };
}

async function png(scene: Scene): Promise<string> {
  // The faces are loaded once the templates are built.
  await glyphTemplates();
  return drawScene(scene).toDataURL("image/png");
}

function scaled(width: number, height: number) {
  const canvas = document.createElement("canvas");
  canvas.width = width;
  canvas.height = height;
  const { w, h } = picturePixels(canvas, width, height);
  return { w, h };
}

async function templateCount() {
  const first = glyphTemplates();
  const templates = await first;
  return { count: templates.length, same: first === glyphTemplates(), fonts: [...new Set(templates.map((t) => t.font))] };
}

declare global {
  interface Window {
    lens: LensHarness;
  }
}

window.lens = { read, time, sample, scaled, templateCount, png };
