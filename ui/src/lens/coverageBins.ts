// Ink coverage of a box on the 16 × 24 grid: every ink pixel spreads its area over the cells its
// scaled square overlaps. The reader in the core computes component bins the same way.
import { binsHigh, binsWide } from "./markingTypes";

export interface InkBox {
  readonly left: number;
  readonly top: number;
  /** Exclusive. */
  readonly right: number;
  /** Exclusive. */
  readonly bottom: number;
}

export function coverageBins(box: InkBox, isInk: (x: number, y: number) => boolean): number[] {
  const bins = new Array<number>(binsWide * binsHigh).fill(0);
  const sx = binsWide / (box.right - box.left);
  const sy = binsHigh / (box.bottom - box.top);
  for (let y = box.top; y < box.bottom; y++) {
    const y0 = (y - box.top) * sy;
    const y1 = y0 + sy;
    for (let x = box.left; x < box.right; x++) {
      if (!isInk(x, y)) continue;
      const x0 = (x - box.left) * sx;
      const x1 = x0 + sx;
      for (let cy = Math.floor(y0); cy < binsHigh && cy < y1; cy++) {
        const oy = Math.min(y1, cy + 1) - Math.max(y0, cy);
        for (let cx = Math.floor(x0); cx < binsWide && cx < x1; cx++) {
          const ox = Math.min(x1, cx + 1) - Math.max(x0, cx);
          bins[cy * binsWide + cx] = (bins[cy * binsWide + cx] ?? 0) + ox * oy;
        }
      }
    }
  }
  return bins;
}

/** The smallest box holding every ink pixel, or null when there is none. */
export function inkBox(width: number, height: number, isInk: (x: number, y: number) => boolean): InkBox | null {
  let left = width;
  let top = height;
  let right = 0;
  let bottom = 0;
  for (let y = 0; y < height; y++) {
    for (let x = 0; x < width; x++) {
      if (!isInk(x, y)) continue;
      left = Math.min(left, x);
      right = Math.max(right, x + 1);
      top = Math.min(top, y);
      bottom = Math.max(bottom, y + 1);
    }
  }
  return right > left ? { left, top, right, bottom } : null;
}
