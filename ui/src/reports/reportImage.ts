// The report picture as a file: drawn at 1800 × 1200 pixels once its faces are loaded, encoded as
// PNG, or as a JPEG wrapped in a one-page PDF.
import type { Texts } from "../texts";
import { pdfImage } from "./pdfImage";
import { drawReport, sans, serif } from "./reportDrawing";
import type { ReportEntry } from "./reportEntry";

export const reportWidth = 1800;
export const reportHeight = 1200;
const scale = reportWidth / 1200;
const jpegQuality = 0.97;

// Without these the canvas would quietly draw in a fallback face.
const faces = [serif(64), sans(28), `500 28px "Pretendard Variable"`];

function encode(canvas: HTMLCanvasElement, type: string, quality?: number): Promise<Blob> {
  return new Promise((resolve, reject) =>
    canvas.toBlob((blob) => (blob && blob.size > 0 ? resolve(blob) : reject(new Error("image"))), type, quality),
  );
}

export async function reportImage(entry: ReportEntry, texts: Texts, pdf: boolean): Promise<Blob> {
  await Promise.all(faces.map((face) => document.fonts.load(face)));
  const canvas = document.createElement("canvas");
  canvas.width = reportWidth;
  canvas.height = reportHeight;
  const ctx = canvas.getContext("2d");
  if (!ctx) throw new Error("image");
  ctx.scale(scale, scale);
  drawReport(ctx, entry, texts);
  if (!pdf) return encode(canvas, "image/png");
  const jpeg = await encode(canvas, "image/jpeg", jpegQuality);
  if (jpeg.type !== "image/jpeg") throw new Error("image");
  return pdfImage(new Uint8Array(await jpeg.arrayBuffer()), reportWidth, reportHeight);
}
