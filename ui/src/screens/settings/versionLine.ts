import { PRODUCT_NAME } from "../../model/metronomeDesigns";

// Shown when the host reports no version.
export const FALLBACK_VERSION = "0.14.4";

export function versionLine(version: string | null, build: string | null): string {
  const number = version === null || version === "" ? FALLBACK_VERSION : version;
  const buildPart = build === null || build === "" ? "" : ` (${build})`;
  return `${PRODUCT_NAME} ${number}${buildPart} · KESTU · Beta`;
}

/** The audio path while playing: the native player's name, or the web host with its rate. */
export function outputPathLine(nativeName: string | null, contextRate: number | null): string | null {
  if (nativeName !== null) return nativeName.endsWith(" · 48 kHz") ? nativeName : `${nativeName} · 48 kHz`;
  if (contextRate !== null) return `Web Audio · ${contextRate / 1000} kHz`;
  return null;
}
