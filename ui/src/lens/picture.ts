// Turning a chosen file or a camera frame into the pixels the reader takes: checked, scaled to at
// most 1460 × 1150 and drawn on white (transparent areas read as paper).
import { pictureSize } from "./pictureSize";

export const maxPictureBytes = 20_000_000;
export const maxPicturePixels = 50_000_000;
export const pictureTypes: readonly string[] = [
  "image/png",
  "image/jpeg",
  "image/jpg",
  "image/webp",
  "image/heic",
  "image/heif",
  "image/avif",
];

/** Throws "image" for a file too large or not of a picture type. */
export function checkPictureFile(file: Pick<File, "size" | "type">): void {
  if (file.size > maxPictureBytes || !pictureTypes.includes(file.type)) throw new Error("image");
}

export function pictureScale(width: number, height: number): number {
  return Math.min(1, 1460 / width, 1150 / height);
}

export interface Pixels {
  readonly w: number;
  readonly h: number;
  readonly data: Uint8ClampedArray;
}

/** Throws "size" for an empty picture or one over 50,000,000 pixels. */
export function checkPictureSize(width: number, height: number): void {
  if (!(width > 0 && height > 0) || width * height > maxPicturePixels) throw new Error("size");
}

/** The picture at the reader's scale on white; throws "size" as checkPictureSize does. */
export function picturePixels(source: CanvasImageSource, width: number, height: number): Pixels {
  checkPictureSize(width, height);
  const scale = pictureScale(width, height);
  const w = Math.max(1, Math.round(width * scale));
  const h = Math.max(1, Math.round(height * scale));
  const canvas = document.createElement("canvas");
  canvas.width = w;
  canvas.height = h;
  const context = canvas.getContext("2d", { willReadFrequently: true });
  if (!context) throw new Error("size");
  context.fillStyle = "#fff";
  context.fillRect(0, 0, w, h);
  context.drawImage(source, 0, 0, w, h);
  return { w, h, data: context.getImageData(0, 0, w, h).data };
}

/** A chosen file's pixels; throws "image" or "size", the size read from the header before decoding. */
export async function filePixels(file: File): Promise<Pixels> {
  checkPictureFile(file);
  const size = pictureSize(new Uint8Array(await file.arrayBuffer()));
  if (!size) throw new Error("image");
  checkPictureSize(size.width, size.height);
  let bitmap: ImageBitmap;
  try {
    bitmap = await createImageBitmap(file);
  } catch {
    throw new Error("image");
  }
  try {
    return picturePixels(bitmap, bitmap.width, bitmap.height);
  } finally {
    bitmap.close();
  }
}
