import { defineConfig } from "vite";
import { preact } from "@preact/preset-vite";
import { textTablesCheck } from "./src/screens/texts/vite-check";

// Relative asset paths: the desktop host serves the build from its own scheme, not a web root.
export const viteConfig = defineConfig({
  base: "./",
  plugins: [preact(), textTablesCheck()],
  build: { outDir: "dist", emptyOutDir: true, target: "es2022" },
});

// Vite reads the config from the module's default export.
export default viteConfig;
