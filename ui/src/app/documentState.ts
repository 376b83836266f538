// The document follows the settings: language, theme, text size, theme colour, title; and the
// page-global busy flag the review scheduler reads for a calm moment.
import { PRODUCT_NAME } from "../model/metronomeDesigns";
import { applyTheme } from "./themeStyle";
import type { Texts } from "../texts";

const TEXT_SIZES = [100, 115, 130, 150];

export function applyDocument(doc: Document, lang: string, theme: string, textSize: number, t: Texts): void {
  const root = doc.documentElement;
  root.lang = lang;
  applyTheme(doc, theme);
  root.style.fontSize = `${TEXT_SIZES.includes(textSize) ? textSize : 100}%`;
  doc.title = `${PRODUCT_NAME} · ${t.metro}`;
}

declare global {
  // eslint-disable-next-line no-var
  var veltanoBusy: boolean | undefined;
}

export function setBusy(busy: boolean): void {
  globalThis.veltanoBusy = busy;
}
