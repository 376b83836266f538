// Segno, coda, D.C., D.S., To Coda and Fine of one measure index, from the sound elements of all its parts.
import { descendants, type XmlElement } from "./xmlTree";
import { wholeNumber, type Signs } from "./measure";

const signAttributes = ["segno", "coda", "dacapo", "dalsegno", "tocoda", "fine"] as const;

function visitNumbers(text: string | undefined): readonly number[] | null {
  if (text === undefined) return null;
  return text.split(",").map((part) => {
    const visit = wholeNumber(part, 1, 16384);
    if (visit === null) throw new Error("empty sign");
    return visit;
  });
}

const sameContent = (a: unknown, b: unknown) => JSON.stringify(a) === JSON.stringify(b);

export function readSigns(measures: readonly XmlElement[]): Signs {
  const found: { -readonly [K in keyof Signs]: Signs[K] } = { segno: null, coda: null, back: null, to: null, fine: null };
  const record = <K extends keyof Signs>(kind: K, content: NonNullable<Signs[K]>) => {
    if (found[kind] !== null && !sameContent(found[kind], content)) throw new Error("conflicting signs");
    found[kind] = content;
  };
  const sounds = measures.flatMap((measure) => [...descendants(measure)].filter((element) => element.name === "sound"));
  for (const sound of sounds) {
    if (!signAttributes.some((name) => sound.attributes.has(name))) continue;
    const visits = visitNumbers(sound.attributes.get("time-only"));
    for (const name of signAttributes) {
      const raw = sound.attributes.get(name);
      if (raw === undefined) continue;
      const value = raw.trim();
      if (value === "") throw new Error("empty sign");
      if (name === "segno" || name === "coda") record(name, value);
      else if (name === "dacapo") {
        if (value !== "yes") throw new Error("dacapo");
        record("back", { target: null, visits });
      } else if (name === "dalsegno") record("back", { target: value, visits });
      else if (name === "tocoda") record("to", { target: value, visits });
      else record("fine", { value, visits });
    }
  }
  return found;
}
