// Layout of the 1024 × 1536 metronome drawing, shared by the case pictures and whatever draws the
// scale, rod, weight and hub over them.
export const DRAWING = { width: 1024, height: 1536 } as const;

// The rod turns about this point; the scale runs between the weight's highest and lowest places.
export const PIVOT = { x: 512, y: 1090 } as const;
export const SCALE = { top: 132, bottom: 872, halfWidthTop: 54, halfWidthBottom: 76 } as const;

// The open front of the case, where the rod swings, and the lower front panel for the engraving.
export const OPENING = { top: 112, bottom: 1160, halfWidthTop: 80, halfWidthBottom: 226 } as const;
export const ENGRAVING = { x: 512, y: 1250, productLineY: 1330 } as const;
export const PANEL = { top: 1182, bottom: 1358, halfWidth: 256 } as const;

// Case body: a pyramid from the cap to the plinth.
export const BODY = { top: 92, bottom: 1366, halfWidthTop: 112, halfWidthBottom: 366 } as const;

export function halfWidthAt(shape: { top: number; bottom: number; halfWidthTop: number; halfWidthBottom: number }, y: number): number {
  const t = (y - shape.top) / (shape.bottom - shape.top);
  return shape.halfWidthTop + (shape.halfWidthBottom - shape.halfWidthTop) * t;
}

// A trapezoid of a shape, inset by `inset` drawing units on every side.
export function trapezoid(shape: { top: number; bottom: number; halfWidthTop: number; halfWidthBottom: number }, inset = 0): string {
  const top = shape.top + inset;
  const bottom = shape.bottom - inset;
  const slope = (shape.halfWidthBottom - shape.halfWidthTop) / (shape.bottom - shape.top);
  const side = inset * Math.sqrt(1 + slope * slope);
  const left = (y: number) => DRAWING.width / 2 - (halfWidthAt(shape, y) - side);
  const right = (y: number) => DRAWING.width / 2 + (halfWidthAt(shape, y) - side);
  return `M${left(top)} ${top}L${right(top)} ${top}L${right(bottom)} ${bottom}L${left(bottom)} ${bottom}Z`;
}
