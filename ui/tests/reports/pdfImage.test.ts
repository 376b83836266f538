import { describe, expect, test } from "vitest";
import { pdfImage } from "../../src/reports/pdfImage";

// Stands in for JPEG data: the writer copies it verbatim, so any bytes show where they land.
const picture = Uint8Array.from({ length: 300 }, (_, i) => (i * 37) & 255);

async function written(width = 1800, height = 1200) {
  const blob = pdfImage(picture, width, height);
  const bytes = new Uint8Array(await blob.arrayBuffer());
  return { blob, bytes, text: new TextDecoder("latin1").decode(bytes) };
}

describe("pdfImage", () => {
  test("starts with the version and the binary comment, and ends with the trailer", async () => {
    const { blob, bytes, text } = await written();
    expect(blob.type).toBe("application/pdf");
    // "%PDF-1.4", LF, "%" and âãÏÓ in UTF-8, LF.
    const header = [0x25, 0x50, 0x44, 0x46, 0x2d, 0x31, 0x2e, 0x34, 0x0a, 0x25, 0xc3, 0xa2, 0xc3, 0xa3, 0xc3, 0x8f, 0xc3, 0x93, 0x0a];
    expect([...bytes.slice(0, header.length)]).toEqual(header);
    expect(text.slice(header.length, header.length + 8)).toBe("1 0 obj\n");
    expect(text.endsWith("trailer\n<< /Size 6 /Root 1 0 R >>\nstartxref\n" + text.lastIndexOf("xref\n0 6") + "\n%%EOF\n")).toBe(true);
  });

  test("every cross-reference offset points at its object's line, and startxref at the table", async () => {
    const { bytes, text } = await written();
    const xref = Number(/startxref\n(\d+)\n%%EOF\n$/.exec(text)?.[1]);
    expect(text.slice(xref, xref + 29)).toBe("xref\n0 6\n0000000000 65535 f \n");
    const rows = text.slice(xref + 29).split("\n").slice(0, 5);
    rows.forEach((row, i) => {
      expect(row).toMatch(/^\d{10} 00000 n $/);
      const offset = Number(row.slice(0, 10));
      expect(new TextDecoder().decode(bytes.slice(offset, offset + 8))).toBe(`${i + 1} 0 obj\n`);
    });
  });

  test("the picture is the image stream byte for byte and the page keeps its proportions", async () => {
    const { bytes, text } = await written(1000, 333);
    const head = "/Filter /DCTDecode /Length 300 >>\nstream\n";
    const start = text.indexOf(head) + head.length;
    expect(bytes.slice(start, start + 300)).toEqual(picture);
    expect(text.slice(start + 300, start + 300 + 18)).toBe("\nendstream\nendobj\n");
    expect(text).toContain("4 0 obj\n<< /Type /XObject /Subtype /Image /Width 1000 /Height 333 /ColorSpace /DeviceRGB /BitsPerComponent 8 /Filter");
    expect(text).toContain("/MediaBox [0 0 720 240]");
    const content = "q 720 0 0 240 0 0 cm /Image Do Q\n";
    expect(text).toContain(`5 0 obj\n<< /Length ${content.length} >>\nstream\n${content}endstream\nendobj\n`);
  });

  test("the report picture's page is 720 by 480", async () => {
    expect((await written()).text).toContain("3 0 obj\n<< /Type /Page /Parent 2 0 R /MediaBox [0 0 720 480] /Resources << /XObject << /Image 4 0 R >> >> /Contents 5 0 R >>\nendobj\n");
  });
});
