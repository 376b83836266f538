// How large a score may be: read from a file, and kept in a stored pattern.
export const maxScoreMeasures = 4096;
export const maxPlayedBars = 16384;
