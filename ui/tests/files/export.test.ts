// The document export against a scripted desktop bridge: the transfer's chunks and offsets, the save,
// and the discard that follows every failure.
import { readFileSync } from "node:fs";
import { describe, expect, test } from "vitest";
import { exportChunkBytes, exportDocument, maxExportBytes } from "../../src/files/export";
import type { DesktopBridge } from "../../src/host/desktopBridge";

interface Call {
  readonly command: string;
  readonly args: unknown;
  readonly headers?: Record<string, string>;
}

/** A host that keeps one transfer as the desktop shell does; `fail` names a command to reject. */
function scriptedBridge(fail: { command?: string; word?: string; shortBy?: number } = {}) {
  const calls: Call[] = [];
  let received: Uint8Array[] = [];
  let saved: Uint8Array | null = null;
  let length = 0;
  const bridge: DesktopBridge = {
    async invoke(command, args, options) {
      calls.push({ command, args, headers: options?.headers });
      if (command === fail.command) throw fail.word ?? "busy";
      switch (command) {
        case "begin_document":
          received = [];
          length = 0;
          return 7;
        case "document_chunk": {
          const chunk = args as Uint8Array;
          received.push(chunk.slice());
          length += chunk.byteLength;
          return length - (fail.shortBy ?? 0);
        }
        case "save_document": {
          const whole = new Uint8Array(length);
          let at = 0;
          for (const part of received) {
            whole.set(part, at);
            at += part.byteLength;
          }
          saved = whole;
          return null;
        }
        default:
          return null;
      }
    },
    registerCallback: () => 0,
    unregisterCallback: () => undefined,
    channel: () => "",
    version: async () => "0",
  };
  return { bridge, calls, saved: () => saved };
}

const noDownload = () => {
  throw new Error("no download in the desktop shell");
};

describe("document export through the desktop shell", () => {
  test("2.5 MiB go as chunks at 0, 1 MiB and 2 MiB, the last of 512 KiB, then the save", async () => {
    const size = 2.5 * 1048576;
    const content = new Uint8Array(size);
    for (let i = 0; i < size; i += 1) content[i] = (i * 7 + (i >> 11)) & 255;
    const { bridge, calls, saved } = scriptedBridge();
    await exportDocument("backup.json", new Blob([content]), bridge, noDownload);

    expect(calls[0]).toEqual({ command: "begin_document", args: { name: "Veltano-backup.json", size }, headers: undefined });
    const chunks = calls.filter((call) => call.command === "document_chunk");
    expect(chunks.map((call) => [call.headers, (call.args as Uint8Array).byteLength])).toEqual([
      [{ "x-veltano-document": "7", "x-veltano-offset": "0" }, 1048576],
      [{ "x-veltano-document": "7", "x-veltano-offset": "1048576" }, 1048576],
      [{ "x-veltano-document": "7", "x-veltano-offset": "2097152" }, 524288],
    ]);
    expect(calls.at(-1)).toEqual({ command: "save_document", args: { id: 7 }, headers: undefined });
    expect(Buffer.compare(saved() ?? new Uint8Array(), content)).toBe(0);
  });

  test("a value that is not a blob is saved as its JSON text", async () => {
    const { bridge, saved } = scriptedBridge();
    await exportDocument("report.csv", { a: [1, "b"] }, bridge, noDownload);
    expect(new TextDecoder().decode(saved() ?? undefined)).toBe('{"a":[1,"b"]}');
  });

  // A blob's size is all the check reads; 256 MiB of real bytes would only slow the test.
  const sized = (size: number): Blob => Object.setPrototypeOf({ size }, Blob.prototype) as Blob;

  test.each([
    ["an empty file", new Blob([])],
    ["a file over 256 MiB", sized(256 * 1048576 + 1)],
  ])("%s fails with export size before the host is asked", async (_name, blob) => {
    const { bridge, calls } = scriptedBridge();
    await expect(exportDocument("click.wav", blob, bridge, noDownload)).rejects.toThrow("export size");
    expect(calls).toEqual([]);
  });

  test.each<[string, Parameters<typeof scriptedBridge>[0], string]>([
    ["a refused chunk", { command: "document_chunk", word: "chunk" }, "chunk"],
    ["a chunk the host counted differently", { shortBy: 1 }, "export offset"],
    ["a failed save", { command: "save_document", word: "write" }, "write"],
  ])("%s: the failure is passed on and the transfer discarded", async (_name, fail, word) => {
    const { bridge, calls } = scriptedBridge(fail);
    const failure = await exportDocument("click.mid", new Blob([new Uint8Array(3)]), bridge, noDownload).then(
      () => "saved",
      (error: unknown) => (error instanceof Error ? error.message : error),
    );
    expect(failure).toBe(word);
    expect(calls.at(-1)).toEqual({ command: "discard_document", args: { id: 7 }, headers: undefined });
  });

  test("a refused start has no transfer to discard", async () => {
    const { bridge, calls } = scriptedBridge({ command: "begin_document", word: "busy" });
    await expect(exportDocument("click.wav", new Blob(["x"]), bridge, noDownload)).rejects.toBe("busy");
    expect(calls.map((call) => call.command)).toEqual(["begin_document"]);
  });

  test("a discard that fails too leaves the first failure", async () => {
    const calls: string[] = [];
    const bridge = {
      ...scriptedBridge().bridge,
      invoke: async (command: string) => {
        calls.push(command);
        if (command === "begin_document") return 3;
        throw command === "discard_document" ? "lock" : "chunk";
      },
    };
    await expect(exportDocument("click.wav", new Blob(["x"]), bridge, noDownload)).rejects.toBe("chunk");
    expect(calls).toEqual(["begin_document", "document_chunk", "discard_document"]);
  });
});

test("without the desktop shell the same bytes are downloaded under the same name", async () => {
  const downloads: [string, Blob][] = [];
  await exportDocument("pattern.veltano", new Blob(["abc"]), null, (name, blob) => void downloads.push([name, blob]));
  expect(await Promise.all(downloads.map(async ([name, blob]) => [name, await blob.text()]))).toEqual([["Veltano-pattern.veltano", "abc"]]);
});

test("the export's limits are the host's", () => {
  const header = readFileSync(new URL("../../../app/src/document.h", import.meta.url), "utf8");
  const limit = (name: string) => Number(new RegExp(`constexpr std::\\w+ ${name} = ([\\d']+);`).exec(header)?.[1]?.replaceAll("'", ""));
  expect(maxExportBytes).toBe(limit("max_size"));
  expect(exportChunkBytes).toBe(limit("max_chunk"));
});
