// The instruments a musician practises on, in the order of the instrument setting and of the
// catalogue's instrument chapter.
export const INSTRUMENTS = ["Piano", "Guitar", "Bass", "Drums", "Violin", "Ukulele", "Flute", "Trumpet", "Cello", "Voice"] as const;

export type Instrument = (typeof INSTRUMENTS)[number];
