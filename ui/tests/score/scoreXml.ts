// Small MusicXML texts for tests: one or more parts, each a list of measure bodies.

export type MeasureSpec = string | { readonly body: string; readonly attributes?: string };

/** n notes of `duration` divisions each. */
export const notes = (n: number, duration = 1) =>
  `<note><pitch><step>C</step><octave>5</octave></pitch><duration>${duration}</duration><type>quarter</type></note>`.repeat(n);
export const time = (beats: string, beatType: string) => `<attributes><time><beats>${beats}</beats><beat-type>${beatType}</beat-type></time></attributes>`;
export const divisions = (value: number | string) => `<attributes><divisions>${value}</divisions></attributes>`;
export const sound = (attributes: string) => `<sound ${attributes}/>`;
export const tempo = (bpm: number | string) => sound(`tempo="${bpm}"`);
export const forward = `<barline location="left"><repeat direction="forward"/></barline>`;
export const backward = (attributes = "") => `<barline location="right"><repeat direction="backward" ${attributes}/></barline>`;
export const ending = (number: string, type: string) => `<barline><ending number="${number}" type="${type}"/></barline>`;

function measureText(spec: MeasureSpec, index: number): string {
  const { body, attributes = "" } = typeof spec === "string" ? { body: spec } : spec;
  const number = attributes.includes("number=") ? "" : `number="${index + 1}"`;
  return `<measure ${number} ${attributes}>${body}</measure>`;
}

export function scoreText(parts: readonly (readonly MeasureSpec[])[], head = ""): string {
  const list = parts.map((_, k) => `<score-part id="P${k + 1}"><part-name>Part ${k + 1}</part-name></score-part>`).join("");
  const body = parts.map((measures, k) => `<part id="P${k + 1}">${measures.map(measureText).join("")}</part>`).join("");
  return `<?xml version="1.0" encoding="UTF-8"?><score-partwise version="4.0">${head}<part-list>${list}</part-list>${body}</score-partwise>`;
}

/** A one-part score in 4/4 of the given measure bodies, each followed by four quarter notes. */
export const onePart = (...bodies: readonly string[]) => scoreText([bodies.map((body) => body + notes(4))]);
