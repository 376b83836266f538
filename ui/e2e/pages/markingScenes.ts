// Sheet-music-like pictures with known markings, drawn with the shipped faces: a title, a tempo
// line, staves with clef, time signature, notes and bar lines, then optionally photographed:
// tilted, warped, blurred, shaded, low in contrast and noisy.
import { seededRandom } from "../../tests/seededRandom";

export interface Scene {
  readonly width: number;
  readonly height: number;
  /** "note": ♩ = value; "bpm": value BPM; "plain": the number alone. */
  readonly tempo?: { readonly kind: "note" | "bpm" | "plain"; readonly value: number; readonly font: string };
  /** Printed on the first staff; no staff at all when absent and `staff` is false. */
  readonly meter?: { readonly n: number; readonly den: number };
  readonly staff: boolean;
  /** Staff space in pixels. */
  readonly gap?: number;
  readonly photo?: Photo;
}

export interface Photo {
  readonly degrees: number;
  readonly shear: number;
  readonly blur: number;
  /** 1 keeps black on white; lower brings ink towards the paper. */
  readonly contrast: number;
  readonly noise: number;
  /** Darkening towards one corner, 0–1. */
  readonly shade: number;
  readonly seed: number;
}

export const textFonts = ['500 FONT "EB Garamond"', "500 FONT Figtree", "bold FONT serif", "FONT sans-serif"];

function sized(font: string, px: number): string {
  return font.replace("FONT", `${px}px`);
}

function drawTempo(ctx: CanvasRenderingContext2D, scene: Scene, x: number, y: number, px: number): void {
  const tempo = scene.tempo;
  if (!tempo) return;
  ctx.textAlign = "left";
  ctx.textBaseline = "alphabetic";
  let at = x;
  if (tempo.kind === "note") {
    ctx.font = `${Math.round(px * 1.25)}px Bravura`;
    const note = String.fromCodePoint(0xe1d5);
    ctx.fillText(note, at, y);
    at += ctx.measureText(note).width + px * 0.25;
    ctx.font = sized(tempo.font, px);
    ctx.fillText("=", at, y);
    at += ctx.measureText("= ").width;
  }
  ctx.font = sized(tempo.font, px);
  const text = tempo.kind === "bpm" ? `${tempo.value} BPM` : String(tempo.value);
  ctx.fillText(text, at, y);
}

function drawStaff(ctx: CanvasRenderingContext2D, scene: Scene, top: number, gap: number, meter: Scene["meter"]): void {
  const left = gap * 5;
  const right = scene.width - gap * 5;
  const thickness = Math.max(1, gap * 0.13);
  for (let i = 0; i < 5; i++) ctx.fillRect(left, top + i * gap - thickness / 2, right - left, thickness);
  ctx.fillRect(left, top, Math.max(1, gap * 0.16), 4 * gap);
  ctx.fillRect(right - gap * 0.16, top, Math.max(1, gap * 0.16), 4 * gap);
  ctx.font = `${4 * gap}px Bravura`;
  ctx.textAlign = "left";
  ctx.textBaseline = "alphabetic";
  ctx.fillText(String.fromCodePoint(0xe050), left + gap, top + 3 * gap);
  let x = left + gap * 4.5;
  if (meter) {
    const digits = (value: number) => [...String(value)].map((d) => String.fromCodePoint(0xe080 + Number(d))).join("");
    const upper = digits(meter.n);
    const lower = digits(meter.den);
    const wide = Math.max(ctx.measureText(upper).width, ctx.measureText(lower).width);
    ctx.textAlign = "center";
    ctx.fillText(upper, x + wide / 2, top + gap);
    ctx.fillText(lower, x + wide / 2, top + 3 * gap);
    ctx.textAlign = "left";
    x += wide + gap * 2;
  }
  // Notes with stems, a bar line every four.
  const heads = [2, 3.5, 1, 2.5, 4, 3, 1.5, 2];
  for (let i = 0; x < right - gap * 3; i++) {
    const y = top + (heads[i % heads.length] ?? 2) * gap;
    ctx.fillText(String.fromCodePoint(0xe0a4), x, y);
    ctx.fillRect(x + gap * 1.1, y - 3.5 * gap, Math.max(1, gap * 0.12), 3.5 * gap);
    x += gap * 4;
    if (i % 4 === 3) {
      ctx.fillRect(x - gap, top, Math.max(1, gap * 0.16), 4 * gap);
      x += gap;
    }
  }
}

function cleanPage(scene: Scene): HTMLCanvasElement {
  const canvas = document.createElement("canvas");
  canvas.width = scene.width;
  canvas.height = scene.height;
  const ctx = canvas.getContext("2d");
  if (!ctx) throw new Error("canvas");
  ctx.fillStyle = "#fff";
  ctx.fillRect(0, 0, scene.width, scene.height);
  ctx.fillStyle = "#000";
  const unit = scene.width / 1460;
  ctx.font = `500 ${Math.round(64 * unit)}px "EB Garamond"`;
  ctx.textAlign = "center";
  ctx.fillText("Étude in the Morning", scene.width / 2, 90 * unit);
  ctx.font = `${Math.round(30 * unit)}px "EB Garamond"`;
  ctx.textAlign = "right";
  ctx.fillText("A. Composer", scene.width - 80 * unit, 150 * unit);
  drawTempo(ctx, scene, 80 * unit, 200 * unit, Math.round(40 * unit));
  if (scene.staff) {
    const gap = scene.gap ?? 16 * unit;
    for (let s = 0, top = 270 * unit; s < 3 && top + 4 * gap < scene.height - 20; s++, top += gap * 12) {
      drawStaff(ctx, scene, top, gap, s === 0 ? scene.meter : undefined);
    }
  }
  return canvas;
}

function photographed(clean: HTMLCanvasElement, photo: Photo): HTMLCanvasElement {
  const { width, height } = clean;
  const canvas = document.createElement("canvas");
  canvas.width = width;
  canvas.height = height;
  const ctx = canvas.getContext("2d", { willReadFrequently: true });
  if (!ctx) throw new Error("canvas");
  ctx.fillStyle = "#fff";
  ctx.fillRect(0, 0, width, height);
  ctx.filter = photo.blur > 0 ? `blur(${photo.blur}px)` : "none";
  ctx.translate(width / 2, height / 2);
  ctx.rotate((photo.degrees * Math.PI) / 180);
  ctx.transform(1, 0, photo.shear, 1, 0, 0);
  ctx.drawImage(clean, -width / 2, -height / 2);
  ctx.setTransform(1, 0, 0, 1, 0, 0);
  ctx.filter = "none";
  const image = ctx.getImageData(0, 0, width, height);
  const next = seededRandom(photo.seed);
  const paper = 235;
  for (let y = 0; y < height; y++) {
    for (let x = 0; x < width; x++) {
      const i = (y * width + x) * 4;
      const light = 1 - photo.shade * ((x / width + y / height) / 2);
      const ink = 1 - (image.data[i] ?? 255) / 255;
      const gaussian = (next() + next() + next() - 1.5) * 2 * photo.noise;
      const value = (paper - ink * photo.contrast * paper) * light + gaussian;
      image.data[i] = value * 1.02;
      image.data[i + 1] = value;
      image.data[i + 2] = value * 0.93;
    }
  }
  ctx.putImageData(image, 0, 0);
  return canvas;
}

export function drawScene(scene: Scene): HTMLCanvasElement {
  const clean = cleanPage(scene);
  return scene.photo ? photographed(clean, scene.photo) : clean;
}
