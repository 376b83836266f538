// The sample pieces shipped with the interface; each loads as a file would and opens the stage.

export interface SamplePiece {
  readonly title: string;
  readonly caption: string;
  readonly file: string;
  readonly url: string;
}

export const samplePieces: readonly SamplePiece[] = [
  {
    title: "Valse miniature",
    caption: "Piano · 3/4 · 132 BPM",
    file: "valse.musicxml",
    url: new URL("./samples/valse.musicxml", import.meta.url).href,
  },
  {
    title: "Après la pluie",
    caption: "Piano · 3/4 → 4/4 · D.S. al Coda",
    file: "apres-la-pluie.mxl",
    url: new URL("./samples/apres-la-pluie.mxl", import.meta.url).href,
  },
  {
    title: "Heure bleue",
    caption: "Piano · 3/4 · 84 → 60 BPM · Rubato",
    file: "heure-bleue.musicxml",
    url: new URL("./samples/heure-bleue.musicxml", import.meta.url).href,
  },
];

/** The sample as a file; one that cannot be fetched fails with "score". */
export async function fetchSample(piece: SamplePiece): Promise<File> {
  let response: Response;
  try {
    response = await fetch(piece.url);
  } catch {
    throw new Error("score");
  }
  if (!response.ok) throw new Error("score");
  return new File([await response.blob()], piece.file);
}
