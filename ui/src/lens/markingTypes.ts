// What the photo reader works with and answers.

export const binsWide = 16;
export const binsHigh = 24;

/** One character drawn from a shipped face: ink coverage of its ink box on a 16 × 24 grid. */
export interface Template {
  readonly bins: readonly number[];
  /** Width ÷ height of the ink box. */
  readonly aspect: number;
  readonly char: string;
  /** The canvas font it was drawn with. */
  readonly font: string;
}

export interface Reading {
  readonly bpm: number | null;
  readonly meter: { readonly n: number; readonly den: number } | null;
}

export type MarkingResult = Reading | { readonly error: true };

export interface MarkingInput {
  readonly w: number;
  readonly h: number;
  /** RGBA pixels, row by row. */
  readonly data: Uint8ClampedArray;
  readonly templates: readonly Template[];
}
