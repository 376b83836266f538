import { existsSync } from "node:fs";
import { fileURLToPath } from "node:url";

// core.wasm comes from the CMake build: VELTANO_CORE_WASM, else the release build beside the interface.
export function coreWasmPath(): string {
  const path =
    process.env["VELTANO_CORE_WASM"] ?? fileURLToPath(new URL("../build/release/wasm/core.wasm", import.meta.url));
  if (!existsSync(path)) {
    throw new Error(`core.wasm not found at ${path}: run scripts/build release or set VELTANO_CORE_WASM`);
  }
  return path;
}
