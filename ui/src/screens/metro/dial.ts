// The digital dial: tempo on an arc from −140° to +140°, 0° at the top, clockwise positive.

export const DIAL_TICKS = 121;
const ARC = 140;
const REACH = 154;

export function dialAngle(bpm: number): number {
  const f = Math.sqrt((bpm - 10) / 390);
  return -ARC + 2 * ARC * f;
}

/** Whole tempo for a pointer angle, or null beyond the dial's reach. */
export function dialTempo(angle: number): number | null {
  if (Math.abs(angle) > REACH) return null;
  const f = Math.min(1, Math.max(0, (angle + ARC) / (2 * ARC)));
  return Math.round(10 + 390 * f * f);
}

/** Angle of a point seen from the dial centre, in degrees, 0 at the top, clockwise positive. */
export function pointerAngle(dx: number, dy: number): number {
  return (Math.atan2(dx, -dy) * 180) / Math.PI;
}
