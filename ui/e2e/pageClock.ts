// Dates that do not depend on the day a test runs: calendar days counted from a fixed one, wall times
// in a named zone, and a page whose clock starts at a chosen instant.
import type { Page } from "playwright-core";

/** The calendar day `n` days before `day` (both "YYYY-MM-DD"), counted on the calendar, not in hours. */
export function daysBefore(day: string, n: number): string {
  const [year, month, date] = day.split("-").map(Number) as [number, number, number];
  return new Date(Date.UTC(year, month - 1, date - n)).toISOString().slice(0, 10);
}

const ZONE_PARTS = new Map<string, Intl.DateTimeFormat>();

// The wall time `at` shows in `zone`, read back as if it were UTC.
function wallInZone(at: number, zone: string): number {
  let format = ZONE_PARTS.get(zone);
  if (!format) {
    const fields = { year: "numeric", month: "numeric", day: "numeric", hour: "numeric", minute: "numeric", second: "numeric" } as const;
    format = new Intl.DateTimeFormat("en-US", { timeZone: zone, hourCycle: "h23", ...fields });
    ZONE_PARTS.set(zone, format);
  }
  const part = Object.fromEntries(format.formatToParts(at).map(({ type, value }) => [type, Number(value)]));
  return Date.UTC(part["year"]!, part["month"]! - 1, part["day"]!, part["hour"]!, part["minute"]!, part["second"]!);
}

/** The instant when the clocks of `zone` show `time` ("HH:MM") on `day`; not for times a clock change skips. */
export function zonedInstant(day: string, time: string, zone: string): number {
  const wall = Date.parse(`${day}T${time}:00Z`);
  // Two steps find the offset in force at that wall time, also on the day the clocks change.
  const first = wall - (wallInZone(wall, zone) - wall);
  return wall - (wallInZone(first, zone) - first);
}

/**
 * Makes every later document of `page` start its clock at `instant`: `Date` and `Date.now` run on from
 * there at the real pace, so the page's durations and timers behave as ever.
 */
export async function startClockAt(page: Page, instant: number): Promise<void> {
  await page.addInitScript((instant) => {
    const Native = Date;
    const shift = instant - Native.now();
    class Shifted extends Native {
      constructor(...args: [] | [number | string | Date] | [number, number, number?, number?, number?, number?, number?]) {
        if (args.length === 0) super(Native.now() + shift);
        else if (args.length === 1) super(args[0]);
        else super(...args);
      }
      static override now(): number {
        return Native.now() + shift;
      }
    }
    globalThis.Date = Shifted as DateConstructor;
  }, instant);
}
