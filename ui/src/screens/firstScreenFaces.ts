// The faces the metronome screen shows, loaded before its first render. Drawn while they are still
// loading, the engine first looks up every fallback family of each stack among the system's fonts,
// which in WebKitGTK costs several times what loading the embedded faces does.
interface Face {
  readonly family: string;
  readonly weight: number;
  readonly style: "normal" | "italic";
  /** The shipped file's name before its content hash: the build preloads it from the page. */
  readonly file: string;
}

const face = (family: string, weight: number, style: Face["style"] = "normal"): Face => ({
  family,
  weight,
  style,
  file: `${family.toLowerCase().replace(/ /g, "-")}-latin-${weight}-${style}`,
});

export const FIRST_SCREEN_FACES: readonly Face[] = [
  face("Figtree", 400),
  face("Figtree", 500),
  face("Figtree", 600),
  face("EB Garamond", 400),
  face("EB Garamond", 400, "italic"),
  face("Bodoni Moda", 400),
  face("Bodoni Moda", 500),
];

// A face that cannot load must not keep the screen from appearing.
const WAIT_LIMIT_MS = 400;

/** Resolves once the first screen's faces are ready, failed, or the wait limit has passed. */
export function firstScreenFaces(fonts: FontFaceSet | undefined = globalThis.document?.fonts): Promise<void> {
  if (!fonts) return Promise.resolve();
  const loads = Promise.allSettled(FIRST_SCREEN_FACES.map(({ family, weight, style }) => fonts.load(`${style} ${weight} 1em "${family}"`)));
  const limit = new Promise((resolve) => setTimeout(resolve, WAIT_LIMIT_MS));
  return Promise.race([loads, limit]).then(() => undefined);
}
