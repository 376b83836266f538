// The own click's strict file reader, its text and the way back to samples, in core.wasm.
/** The module exports the own click needs. */
export interface ClickExports {
  readonly memory: WebAssembly.Memory;
  /** Room for a file of `bytes` bytes (or bytes / 4 float samples); its address, 0 if refused. */
  click_room(bytes: number): number;
  /** Reads the room's first n bytes as a WAV/AIFF/AIFC file and encodes it: the text's length, 0 if invalid. */
  click_import(n: number): number;
  /** Encodes the room's first n float samples at `rate`: the text's length, 0 if invalid. */
  click_encode(n: number, rate: number): number;
  /** Address of the click text (up to 21848 characters), for both directions. */
  click_text(): number;
  /** Decodes the first n characters at `click_text` at `rate`: the sample count at `click_clip`, 0 if invalid. */
  click_decode(n: number, rate: number): number;
  click_clip(): number;
}

export const invalidClick = "Invalid click sample";
export const clickFileLimit = 3_000_000;
export const clickTextLimit = 21848;
/** The longest clip a click text gives, at any rate. */
export const clipSamples = 8192;

function textAt(core: ClickExports, length: number): string {
  if (length <= 0) throw new Error(invalidClick);
  const bytes = new Uint8Array(core.memory.buffer, core.click_text() >>> 0, length);
  let text = "";
  for (let i = 0; i < bytes.length; i += 1) text += String.fromCharCode(bytes[i] as number);
  return text;
}

/** `parseClickFile` and `encodeClick` over the bytes of a WAV, AIFF or AIFC file. */
export function clickTextOfFile(core: ClickExports, bytes: Uint8Array): string {
  if (bytes.length < 1 || bytes.length > clickFileLimit) throw new Error(invalidClick);
  const address = core.click_room(bytes.length) >>> 0;
  if (address === 0) throw new Error(invalidClick);
  new Uint8Array(core.memory.buffer, address, bytes.length).set(bytes);
  return textAt(core, core.click_import(bytes.length));
}

/** `encodeClick` over samples decoded elsewhere. */
export function encodeClick(core: ClickExports, samples: Float32Array, rate: number): string {
  if (samples.length < 1) throw new Error(invalidClick);
  const address = core.click_room(4 * samples.length) >>> 0;
  if (address === 0) throw new Error(invalidClick);
  new Float32Array(core.memory.buffer, address, samples.length).set(samples);
  return textAt(core, core.click_encode(samples.length, rate));
}

/** The click's samples at `rate` (at most 8192). */
export function decodeClick(core: ClickExports, text: string, rate = 48000): Float32Array {
  if (text.length < 1 || text.length > clickTextLimit || !/^[A-Za-z0-9+/=]*$/.test(text)) throw new Error(invalidClick);
  const address = core.click_text() >>> 0;
  if (address === 0) throw new Error(invalidClick);
  const target = new Uint8Array(core.memory.buffer, address, text.length);
  for (let i = 0; i < text.length; i += 1) target[i] = text.charCodeAt(i);
  const n = core.click_decode(text.length, rate);
  if (n <= 0 || n > clipSamples) throw new Error(invalidClick);
  return new Float32Array(core.memory.buffer, core.click_clip() >>> 0, n).slice();
}
