// A one-page PDF around one JPEG picture, written by hand: the page is 720 points wide and as tall
// as the picture's proportions ask, and the picture fills it.
const pageWidth = 720;
const encoder = new TextEncoder();

type Part = string | Uint8Array;

/** The objects of the document, numbered from 1, each as the parts of its body. */
function objects(jpeg: Uint8Array, width: number, height: number): Part[][] {
  const pageHeight = Math.round((height * pageWidth) / width);
  const content = `q ${pageWidth} 0 0 ${pageHeight} 0 0 cm /Image Do Q\n`;
  return [
    ["<< /Type /Catalog /Pages 2 0 R >>"],
    ["<< /Type /Pages /Count 1 /Kids [3 0 R] >>"],
    [
      `<< /Type /Page /Parent 2 0 R /MediaBox [0 0 ${pageWidth} ${pageHeight}] /Resources << /XObject << /Image 4 0 R >> >> /Contents 5 0 R >>`,
    ],
    [
      `<< /Type /XObject /Subtype /Image /Width ${width} /Height ${height} /ColorSpace /DeviceRGB /BitsPerComponent 8 /Filter /DCTDecode /Length ${jpeg.byteLength} >>\nstream\n`,
      jpeg,
      "\nendstream",
    ],
    [`<< /Length ${encoder.encode(content).byteLength} >>\nstream\n${content}endstream`],
  ];
}

const tenDigits = (n: number) => String(n).padStart(10, "0");

export function pdfImage(jpeg: Uint8Array, width: number, height: number): Blob {
  const chunks: Uint8Array[] = [];
  let length = 0;
  const write = (part: Part) => {
    const bytes = typeof part === "string" ? encoder.encode(part) : part;
    chunks.push(bytes);
    length += bytes.byteLength;
  };
  // The comment of high characters tells file tools the document holds binary data.
  write("%PDF-1.4\n%âãÏÓ\n");
  const offsets: number[] = [];
  objects(jpeg, width, height).forEach((body, index) => {
    offsets.push(length);
    write(`${index + 1} 0 obj\n`);
    body.forEach(write);
    write("\nendobj\n");
  });
  const xref = length;
  write(`xref\n0 ${offsets.length + 1}\n0000000000 65535 f \n`);
  for (const offset of offsets) write(`${tenDigits(offset)} 00000 n \n`);
  write(`trailer\n<< /Size ${offsets.length + 1} /Root 1 0 R >>\nstartxref\n${xref}\n%%EOF\n`);
  const out = new Uint8Array(length);
  let at = 0;
  for (const chunk of chunks) {
    out.set(chunk, at);
    at += chunk.byteLength;
  }
  return new Blob([out], { type: "application/pdf" });
}
