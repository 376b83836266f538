// The themes in the document: one style sheet of every theme's roles, and the root's theme name.
import { palette, themeStyleSheet } from "../model/themes";

export function installThemes(doc: Document): void {
  if (doc.head.querySelector("style[data-veltano-themes]")) return;
  const style = doc.createElement("style");
  style.dataset["veltanoThemes"] = "";
  style.textContent = themeStyleSheet();
  doc.head.prepend(style);
}

// The root carries the theme name; the browser's theme colour follows the bg role.
export function applyTheme(doc: Document, theme: string): void {
  doc.documentElement.dataset["theme"] = theme;
  let meta = doc.head.querySelector<HTMLMetaElement>('meta[name="theme-color"]');
  if (!meta) {
    meta = doc.createElement("meta");
    meta.name = "theme-color";
    doc.head.append(meta);
  }
  meta.content = palette(theme).bg;
}
