// A horizontal swipe across the showcase turns to the neighbouring design model.
const MIN_SWIPE = 42;

/** +1 for a swipe to the left (the next model), −1 to the right, 0 when it is no swipe. */
export function swipeStep(dx: number, dy: number): -1 | 0 | 1 {
  if (Math.abs(dx) <= MIN_SWIPE || Math.abs(dx) <= 2 * Math.abs(dy)) return 0;
  return dx < 0 ? 1 : -1;
}

/** The model `step` places away, wrapping around the `count` models. */
export function turnModel(model: number, step: number, count: number): number {
  return (((model + step) % count) + count) % count;
}
