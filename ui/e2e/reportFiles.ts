// What the report tests ask of the files they get: the PDF checked by qpdf and rendered by poppler,
// and two pictures compared pixel by pixel in the page.
import { execFileSync } from "node:child_process";
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import type { Page } from "playwright-core";

/** qpdf's verdict on the document; throws when qpdf finds it broken. */
export function qpdfCheck(pdf: Uint8Array): string {
  const folder = mkdtempSync(join(tmpdir(), "veltano-report-"));
  try {
    writeFileSync(join(folder, "report.pdf"), pdf);
    return execFileSync("qpdf", ["--check", join(folder, "report.pdf")], { encoding: "utf8" });
  } finally {
    rmSync(folder, { recursive: true, force: true });
  }
}

/** The PDF's one page rendered by poppler as a PNG of 1800 pixels across (180 dpi over 720 points). */
export function popplerPage(pdf: Uint8Array): Buffer {
  const folder = mkdtempSync(join(tmpdir(), "veltano-report-"));
  try {
    writeFileSync(join(folder, "report.pdf"), pdf);
    execFileSync("pdftoppm", ["-png", "-r", "180", "-singlefile", join(folder, "report.pdf"), join(folder, "page")]);
    return readFileSync(join(folder, "page.png"));
  } finally {
    rmSync(folder, { recursive: true, force: true });
  }
}

/** What `file` names the bytes as. Read from a file: through a pipe, `file` stops reading once it
 * knows, and the rest of a large picture's bytes then meet a closed pipe. */
export function fileType(bytes: Uint8Array): string {
  const folder = mkdtempSync(join(tmpdir(), "veltano-report-"));
  try {
    writeFileSync(join(folder, "file"), bytes);
    return execFileSync("file", ["-b", join(folder, "file")], { encoding: "utf8" }).trim();
  } finally {
    rmSync(folder, { recursive: true, force: true });
  }
}

/** Width and height from a PNG's header. */
export function pngSize(png: Uint8Array): [number, number] {
  const view = new DataView(png.buffer, png.byteOffset, png.byteLength);
  return [view.getUint32(16), view.getUint32(20)];
}

export interface Difference {
  /** Mean absolute difference per colour channel, 0–255. */
  readonly mean: number;
  /** Share of pixels where a channel differs by more than 48. */
  readonly changed: number;
}

/**
 * Two pictures of the same size decoded in the page and compared, at full size or reduced by
 * `reduce` in each direction (which forgives a renderer's resampling of sharp edges).
 */
export function pictureDifference(page: Page, a: Uint8Array, b: Uint8Array, reduce = 1): Promise<Difference> {
  return page.evaluate(
    async ([a, b, reduce]) => {
      const decode = async (base64: string) => {
        const bitmap = await createImageBitmap(await (await fetch(`data:image/png;base64,${base64}`)).blob());
        const [width, height] = [Math.round(bitmap.width / reduce), Math.round(bitmap.height / reduce)];
        const canvas = new OffscreenCanvas(width, height);
        const ctx = canvas.getContext("2d")!;
        ctx.imageSmoothingQuality = "high";
        ctx.drawImage(bitmap, 0, 0, width, height);
        return ctx.getImageData(0, 0, width, height);
      };
      const [one, two] = await Promise.all([decode(a), decode(b)]);
      if (one.width !== two.width || one.height !== two.height) throw new Error(`sizes ${one.width}×${one.height} and ${two.width}×${two.height}`);
      let sum = 0;
      let changed = 0;
      for (let i = 0; i < one.data.length; i += 4) {
        let most = 0;
        for (let c = 0; c < 3; c += 1) {
          const d = Math.abs(one.data[i + c]! - two.data[i + c]!);
          sum += d;
          most = Math.max(most, d);
        }
        if (most > 48) changed += 1;
      }
      const pixels = one.data.length / 4;
      return { mean: sum / (pixels * 3), changed: changed / pixels };
    },
    [Buffer.from(a).toString("base64"), Buffer.from(b).toString("base64"), reduce] as const,
  );
}
