// In Chromium: the header reader gives the size of pictures made by the browser's own encoders,
// and a chosen file too large to hold is refused before the browser decodes it.
import { deflateSync } from "node:zlib";
import { expect, test } from "vitest";
import { fileSession } from "./session";

const session = fileSession("sources");

function crc32(data: Buffer): number {
  let crc = ~0;
  for (const byte of data) {
    crc ^= byte;
    for (let k = 0; k < 8; k += 1) crc = (crc >>> 1) ^ (0xedb88320 & -(crc & 1));
  }
  return ~crc >>> 0;
}
function chunk(type: string, data: Buffer): Buffer {
  const length = Buffer.alloc(4);
  length.writeUInt32BE(data.length);
  const crc = Buffer.alloc(4);
  crc.writeUInt32BE(crc32(Buffer.concat([Buffer.from(type), data])));
  return Buffer.concat([length, Buffer.from(type), data, crc]);
}
/** A valid all-black 1-bit PNG: 20 000 × 20 000 pixels in about 49 kB. */
function blackPng(width: number, height: number): Buffer {
  const header = Buffer.alloc(13);
  header.writeUInt32BE(width, 0);
  header.writeUInt32BE(height, 4);
  header.set([1, 0, 0, 0, 0], 8);
  const rows = deflateSync(Buffer.alloc((Math.ceil(width / 8) + 1) * height), { level: 9 });
  return Buffer.concat([Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]), chunk("IHDR", header), chunk("IDAT", rows), chunk("IEND", Buffer.alloc(0))]);
}

test("pictures from the browser's encoders, and a chosen file too large to hold", async () => {
  const page = await session.context.newPage();
  await page.goto(`${session.baseUrl}e2e/pages/modules.html`);
  const huge = blackPng(20_000, 20_000);
  const result = await page.evaluate(
    async ({ huge, small }) => {
      const load = (window as unknown as { importModule(path: string): Promise<Record<string, (...args: never[]) => unknown>> }).importModule;
      const { pictureSize } = (await load("/src/lens/pictureSize.ts")) as unknown as { pictureSize(bytes: Uint8Array): unknown };
      const { filePixels } = (await load("/src/lens/picture.ts")) as unknown as { filePixels(file: File): Promise<{ w: number; h: number }> };
      const canvas = document.createElement("canvas");
      canvas.width = 1234;
      canvas.height = 567;
      canvas.getContext("2d")!.fillRect(10, 10, 100, 100);
      const sizes: Record<string, unknown> = {};
      for (const type of ["image/png", "image/jpeg", "image/webp"]) {
        const blob = await new Promise<Blob | null>((resolve) => canvas.toBlob(resolve, type, 0.9));
        sizes[type] = blob && blob.type === type ? pictureSize(new Uint8Array(await blob.arrayBuffer())) : "not encoded";
      }
      const decode = window.createImageBitmap.bind(window);
      const decoded: string[] = [];
      window.createImageBitmap = ((source: Blob) => {
        decoded.push(source instanceof File ? source.name : "?");
        return decode(source);
      }) as typeof createImageBitmap;
      const bytes = (base64: string) => Uint8Array.from(atob(base64), (c) => c.charCodeAt(0));
      const refusal = await filePixels(new File([bytes(huge)], "huge.png", { type: "image/png" })).then(
        () => "read",
        (error: Error) => error.message,
      );
      const read = await filePixels(new File([bytes(small)], "small.png", { type: "image/png" }));
      return { sizes, refusal, decoded, read: [read.w, read.h] };
    },
    { huge: huge.toString("base64"), small: blackPng(3000, 2000).toString("base64") },
  );
  expect(huge.length).toBeLessThan(60_000);
  expect(result.sizes).toEqual({
    "image/png": { width: 1234, height: 567 },
    "image/jpeg": { width: 1234, height: 567 },
    "image/webp": { width: 1234, height: 567 },
  });
  expect(result.refusal).toBe("size");
  expect(result.decoded).toEqual(["small.png"]);
  expect(result.read).toEqual([1460, 973]);
  await page.close();
});
