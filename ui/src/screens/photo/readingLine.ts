// The line that shows what was read: "96 BPM　·　6/8", with "—" for what was not.
import type { Reading } from "../../lens/markingTypes";

export function readingLine(reading: Reading): string {
  const tempo = reading.bpm === null ? "—" : `${reading.bpm} BPM`;
  const meter = reading.meter ? `${reading.meter.n}/${reading.meter.den}` : "—";
  return `${tempo}　·　${meter}`;
}
