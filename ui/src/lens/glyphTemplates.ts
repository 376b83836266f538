// The characters the reader knows, drawn at run time from the faces the application ships, so
// recognition matches what those faces print. Built once per run.
import { coverageBins, inkBox } from "./coverageBins";
import type { Template } from "./markingTypes";
import { templateFaces } from "./templateFaces";

const surface = 180;

const loadedFaces = ["132px Bravura", '500 85px "EB Garamond"', "500 85px Figtree"];

function drawTemplate(context: CanvasRenderingContext2D, font: string, char: string, drawn: string): Template | null {
  context.fillStyle = "#fff";
  context.fillRect(0, 0, surface, surface);
  context.font = font;
  context.textAlign = "center";
  context.textBaseline = "alphabetic";
  const metrics = context.measureText(drawn);
  const ascent = metrics.actualBoundingBoxAscent;
  const descent = metrics.actualBoundingBoxDescent;
  context.fillStyle = "#000";
  context.fillText(drawn, surface / 2, surface / 2 + (ascent - descent) / 2);
  const pixels = context.getImageData(0, 0, surface, surface).data;
  const isInk = (x: number, y: number): boolean => (pixels[(y * surface + x) * 4] ?? 255) < 154;
  const box = inkBox(surface, surface, isInk);
  if (!box) return null;
  return { bins: coverageBins(box, isInk), aspect: (box.right - box.left) / (box.bottom - box.top), char, font };
}

async function buildTemplates(): Promise<Template[]> {
  await Promise.all(loadedFaces.map((font) => document.fonts.load(font, "0123456789\uE080")));
  const canvas = document.createElement("canvas");
  canvas.width = surface;
  canvas.height = surface;
  const context = canvas.getContext("2d", { willReadFrequently: true });
  if (!context) throw new Error("canvas");
  const templates: Template[] = [];
  for (const face of templateFaces) {
    for (const { char, drawn } of face.glyphs) {
      const template = drawTemplate(context, face.font, char, drawn);
      if (template) templates.push(template);
    }
  }
  return templates;
}

let cached: Promise<Template[]> | null = null;

export function glyphTemplates(): Promise<Template[]> {
  if (!cached) {
    cached = buildTemplates();
    cached.catch(() => {
      cached = null;
    });
  }
  return cached;
}
