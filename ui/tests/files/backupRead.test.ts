import { gzipSync as nodeGzip } from "node:zlib";
import { gzipSync, strToU8 } from "fflate";
import { afterEach, describe, expect, test, vi } from "vitest";
import { backupFile } from "../../src/files/backupWrite";
import { readBackup } from "../../src/files/backupRead";

const MiB = 1024 * 1024;
const blob = (bytes: Uint8Array<ArrayBuffer>) => new Blob([bytes]);

/** JSON text of exactly `size` UTF-8 bytes. */
const jsonOfBytes = (size: number, filler = "x") => `{"a":"${filler.repeat((size - 8) / new TextEncoder().encode(filler).length)}"}`;

/** A gzip stream of `size` zero bytes. */
const zeros = (size: number) => new Uint8Array(nodeGzip(Buffer.alloc(size)));

afterEach(() => vi.restoreAllMocks());

describe("the written file", () => {
  test.each([
    ["exactly 8 MiB", "backup.json", jsonOfBytes(8 * MiB)],
    ["one byte more", "backup.json.gz", jsonOfBytes(8 * MiB) + " "],
    ["8 MiB of two-byte characters and one byte more", "backup.json.gz", jsonOfBytes(8 * MiB, "é") + " "],
  ])("%s is written as %s and reads back as the same object", async (_, name, text) => {
    const file = backupFile([text.slice(0, 1000), text.slice(1000)]);
    expect(file.name).toBe(name);
    expect(file.content.size < text.length).toBe(name.endsWith(".gz"));
    expect(await readBackup(file.content)).toEqual(JSON.parse(text));
  });

  test("a text above 256 MiB fails with backup size", () => {
    expect(() => backupFile(["[", `"${"x".repeat(256 * MiB - 2)}"`, "]"])).toThrow(new Error("backup size"));
  });
});

describe("reading a file", () => {
  /** `bytes` with the length in the gzip trailer set to `length`. */
  const claiming = (bytes: Uint8Array, length: number) => {
    const copy = bytes.slice();
    new DataView(copy.buffer).setUint32(copy.length - 4, length, true);
    return copy;
  };
  const bomb = zeros(256 * MiB + 1);
  test.each([
    ["its trailer telling its length", bomb, "backup size"],
    // The inflater finds the trailer wrong before the count reaches the limit.
    ["its trailer claiming 1000 bytes", claiming(bomb, 1000), "backup"],
  ])("a gzip stream inflating past 256 MiB with %s fails, and no text is ever made of it", async (_, bytes, word) => {
    expect(bytes.length).toBeLessThan(MiB);
    const parse = vi.spyOn(JSON, "parse");
    const decode = vi.spyOn(TextDecoder.prototype, "decode");
    await expect(readBackup(blob(bytes as Uint8Array<ArrayBuffer>))).rejects.toThrow(new Error(word));
    // The test runner itself parses source maps when the stream's error is made: only the stream's text counts.
    expect(parse.mock.calls.filter(([text]) => text.includes("\0"))).toEqual([]);
    expect(decode).not.toHaveBeenCalled();
  });

  const gzipped = gzipSync(strToU8('{"version":1,"log":[],"presets":[]}'));
  test.each([
    ["a changed byte inside the stream", Uint8Array.from(gzipped, (byte, at) => (at === 14 ? byte ^ 0x01 : byte))],
    ["a changed length in the trailer", Uint8Array.from(gzipped, (byte, at) => (at === gzipped.length - 4 ? byte + 1 : byte))],
    ["two streams one after the other", new Uint8Array([...gzipped, ...gzipped])],
    ["a cut stream", gzipped.slice(0, gzipped.length - 12)],
    ["a bare gzip magic", new Uint8Array([0x1f, 0x8b])],
  ])("%s fails with backup", async (_, bytes) => {
    await expect(readBackup(blob(bytes as Uint8Array<ArrayBuffer>))).rejects.toThrow(new Error("backup"));
  });

  test("a file above 256 MiB is refused before a byte is read", async () => {
    const file = { size: 256 * MiB + 1 } as Blob;
    await expect(readBackup(file)).rejects.toThrow(new Error("backup size"));
  });

  test("plain text is parsed as JSON", async () => {
    await expect(readBackup(new Blob(['{"version":1}']))).resolves.toEqual({ version: 1 });
    await expect(readBackup(new Blob(["not json"]))).rejects.toThrow(SyntaxError);
  });
});
