/** Largest score file accepted, plain or compressed. */
export const maxFileSize = 15_000_000;
