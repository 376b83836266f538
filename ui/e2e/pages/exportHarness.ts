// The page's document export in the desktop application: the interface's own routine over the
// shell's bridge, with every document command it sends noted (and one chunk made to fail, for the
// fault test), and the stored current pattern the next page load starts from.
import { exportDocument } from "../../src/files/export";
import { desktopBridge, type DesktopBridge } from "../../src/host/desktopBridge";
import { defaultPattern, type Pattern } from "../../src/model/pattern";
import { storePattern } from "../../src/storage/currentPattern";

/** A command as the routine sent it: its name, the offset header of a chunk, and the host's reply or refusal. */
type Sent = [string, string | null, unknown];

/** The shell's bridge, noting each call; chunk number `failing` (from 0) fails before it reaches the host. */
function watched(bridge: DesktopBridge, sent: Sent[], failing: number | null): DesktopBridge {
  let chunks = 0;
  return {
    ...bridge,
    async invoke(command, args, options) {
      const offset = options?.headers?.["x-veltano-offset"] ?? null;
      if (command === "document_chunk" && chunks++ === failing) {
        sent.push([command, offset, "injected"]);
        throw new Error("injected");
      }
      try {
        const reply = await bridge.invoke(command, args, options);
        sent.push([command, offset, reply ?? null]);
        return reply;
      } catch (error) {
        sent.push([command, offset, String(error)]);
        throw error;
      }
    },
  };
}

/** `size` bytes that differ along the file, so a misplaced chunk changes the digest. */
function content(size: number, seed: number): Uint8Array<ArrayBuffer> {
  const bytes = new Uint8Array(size);
  for (let i = 0; i < size; i += 1) bytes[i] = (i * 7 + (i >> 11) + seed) & 255;
  return bytes;
}

async function hex(bytes: Uint8Array<ArrayBuffer>): Promise<string> {
  const digest = new Uint8Array(await crypto.subtle.digest("SHA-256", bytes));
  return Array.from(digest, (b) => b.toString(16).padStart(2, "0")).join("");
}

declare global {
  interface Window {
    exporting: {
      save(name: string, size: number, seed: number, failing: number | null): Promise<{ sent: Sent[]; digest: string; error: string | null }>;
      storePattern(fields: Partial<Pattern>): void;
    };
  }
}

window.exporting = {
  async save(name, size, seed, failing) {
    const bridge = desktopBridge();
    if (!bridge) throw new Error("no desktop bridge");
    const sent: Sent[] = [];
    const bytes = content(size, seed);
    let error: string | null = null;
    try {
      await exportDocument(name, new Blob([bytes]), watched(bridge, sent, failing));
    } catch (failure) {
      error = failure instanceof Error ? failure.message : String(failure);
    }
    return { sent, digest: await hex(bytes), error };
  },
  storePattern(fields) {
    storePattern({ ...defaultPattern(), ...fields });
  },
};
