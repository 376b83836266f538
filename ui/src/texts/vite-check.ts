import type { Plugin } from "vite";
import { allTableGaps } from "./build";

// Fails `vite build` (and the dev server's start) when a built-in text is missing in any language.
export function textTablesCheck(): Plugin {
  return {
    name: "veltano-text-tables",
    buildStart() {
      const gaps = allTableGaps();
      if (gaps.length > 0) this.error(gaps.join("\n"));
    },
  };
}
