// Mono 16-bit PCM WAV files at 48000 Hz: the 44-byte header and the samples, little-endian.

export const wavRate = 48000;
export const wavHeaderBytes = 44;

/** The file for the first `count` samples of `samples`. */
export function wavFile(samples: Int16Array, count = samples.length): Uint8Array<ArrayBuffer> {
  const sampleBytes = count * 2;
  const file = new Uint8Array(wavHeaderBytes + sampleBytes);
  const view = new DataView(file.buffer);
  const text = (at: number, value: string) => [...value].forEach((c, k) => view.setUint8(at + k, c.charCodeAt(0)));
  text(0, "RIFF");
  view.setUint32(4, sampleBytes + 36, true);
  text(8, "WAVE");
  text(12, "fmt ");
  view.setUint32(16, 16, true);
  view.setUint16(20, 1, true); // PCM
  view.setUint16(22, 1, true); // mono
  view.setUint32(24, wavRate, true);
  view.setUint32(28, wavRate * 2, true); // bytes per second
  view.setUint16(32, 2, true); // bytes per frame
  view.setUint16(34, 16, true); // bits per sample
  text(36, "data");
  view.setUint32(40, sampleBytes, true);
  for (let i = 0; i < count; i += 1) view.setInt16(wavHeaderBytes + 2 * i, samples[i] as number, true);
  return file;
}
