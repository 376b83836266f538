// Time signatures to a beat grouping over one denominator, and the meter of a pickup measure.
import { childElements, textContent, type XmlElement } from "./xmlTree";
import { wholeNumber, type Meter } from "./measure";

const denominators = new Set([1, 2, 4, 8, 16, 32]);

function meterError(): never {
  throw new Error("meter");
}

/** 3+2+2 over 8 gives [3, 2, 2] over 8; 3/8 followed by 2/4 gives [3, 4] over 8. */
export function readTime(time: XmlElement): Meter {
  const beats = childElements(time, "beats").map(textContent);
  const types = childElements(time, "beat-type").map((element) => wholeNumber(textContent(element), 1, 32));
  if (beats.length === 0 || beats.length !== types.length) meterError();
  const den = Math.max(...types.map((type) => type ?? meterError()));
  if (!denominators.has(den)) meterError();
  const groups = beats.flatMap((text, k) =>
    text.split("+").map((part) => {
      const count = wholeNumber(part, 1, 32) ?? meterError();
      const group = (count * den) / types[k]!;
      return Number.isInteger(group) ? group : meterError();
    }),
  );
  if (groups.reduce((a, b) => a + b, 0) > 32) meterError();
  return { groups, den };
}

/** One group of the pickup's length in the smallest fitting denominator from den up: an eighth in 4/4 is [1] over 8. */
export function pickupMeter(quarters: number, den: number): Meter {
  for (let candidate = den; candidate <= 32; candidate *= 2) {
    const steps = (quarters * candidate) / 4;
    const whole = Math.round(steps);
    if (Math.abs(steps - whole) <= 1e-8) {
      if (whole < 1 || whole > 32) break;
      return { groups: [whole], den: candidate };
    }
  }
  throw new Error("pickup");
}
