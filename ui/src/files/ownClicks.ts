// The user's own clicks: stored once under the SHA-256 of their text in the score database, read
// back only when the text still is a click and still has that digest, and decoded for playback.
import { clipSamples, decodeClick, type ClickExports } from "../audio/clickCore";
import { instantiateCore } from "../audio/engineExports";
import { isClickText } from "../practice/clickText";
import { contentKey } from "../storage/contentKey";
import { clickKey } from "../storage/keys";
import { getScore, putScore } from "../storage/scores";

const invalid = "Invalid click sample";
const keyPattern = /^[0-9a-f]{64}$/;

/** Keeps a click text under its key and gives the key; the same sound is kept once. */
export async function storeClick(text: string): Promise<string> {
  if (!isClickText(text)) throw new Error(invalid);
  const key = await contentKey(text);
  await putScore(clickKey(key), text);
  return key;
}

/** The click text stored under `key`, checked against it. */
export async function loadClick(key: string): Promise<string> {
  if (!keyPattern.test(key)) throw new Error(invalid);
  const text = await getScore(clickKey(key));
  if (!isClickText(text) || (await contentKey(text)) !== key) throw new Error(invalid);
  return text;
}

/** A click's samples at `rate` in a whole bank slot, zero after the sound. */
export function clickClip(core: ClickExports, text: string, rate: number): Float32Array {
  const clip = new Float32Array(clipSamples);
  clip.set(decodeClick(core, text, rate));
  return clip;
}

/** The clip of the click stored under `key` at `rate`; fails as `loadClick` and `decodeClick` do. */
export async function ownClip(module: WebAssembly.Module, key: string, rate: number): Promise<Float32Array> {
  return clickClip(instantiateCore(module), await loadClick(key), rate);
}

/**
 * The playback service for own clicks: the clip stored under a key at a rate, or null when it is
 * missing or no longer checks out (the track then stays silent, as the editor says). The engine
 * module gets one instance on this thread for decoding.
 */
export function ownClickService(engine: () => Promise<WebAssembly.Module>): (key: string, rate: number) => Promise<Float32Array | null> {
  let module: WebAssembly.Module | null = null;
  let core: ClickExports | null = null;
  return async (key, rate) => {
    try {
      const text = await loadClick(key);
      const current = await engine();
      if (current !== module || !core) {
        module = current;
        core = instantiateCore(current);
      }
      return clickClip(core, text, rate);
    } catch (error) {
      console.warn("own click", key, error instanceof Error ? error.message : error);
      return null;
    }
  };
}
