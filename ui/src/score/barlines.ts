// Repeat barlines and endings of one measure index, over all its parts in part order.
import { childElements, type XmlElement } from "./xmlTree";
import { wholeNumber, type Barlines } from "./measure";

function count(text: string): number {
  const value = wholeNumber(text, 1, 32);
  if (value === null) throw new Error("repeat");
  return value;
}

/** The measure's barlines and the ending numbers carried on to the next measure. */
export function readBarlines(
  measures: readonly XmlElement[],
  carried: readonly number[] | null,
): { barlines: Barlines; carried: readonly number[] | null } {
  const barlines = measures.flatMap((measure) => childElements(measure, "barline"));
  const repeats = barlines.flatMap((barline) => childElements(barline, "repeat"));
  const endings = barlines.flatMap((barline) => childElements(barline, "ending"));
  const backward = repeats.find((repeat) => repeat.attributes.get("direction") === "backward");
  const opening = endings.find((ending) => ending.attributes.get("type") === "start");
  let inForce = carried;
  if (opening) inForce = (opening.attributes.get("number") ?? "").split(",").map(count);
  const result: Barlines = {
    start: repeats.some((repeat) => repeat.attributes.get("direction") === "forward"),
    stop: backward ? count(backward.attributes.get("times") ?? "2") : 0,
    afterJump: backward?.attributes.get("after-jump") === "yes",
    endings: inForce,
  };
  const closing = endings.some((ending) => ["stop", "discontinue"].includes(ending.attributes.get("type") ?? ""));
  return { barlines: result, carried: closing ? null : inForce };
}
