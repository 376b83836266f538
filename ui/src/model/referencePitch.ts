// The A4 reference the tuner and its reference tone are tuned to, as the settings keep it.
export const A4_LOWEST = 415;
export const A4_HIGHEST = 466;

/** An A4 entry the tuner takes: a finite number of 415..466 Hz. */
export function validA4(value: number): boolean {
  return Number.isFinite(value) && value >= A4_LOWEST && value <= A4_HIGHEST;
}
