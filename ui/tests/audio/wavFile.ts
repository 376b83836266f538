// WAV files of 16-bit integer or 32-bit float samples, as the tests hand to the analysers, the
// click and track readers and Chromium's fake capture device.

/** `samples` interleaved over `channels`. */
export function wavFile(samples: Int16Array | Float32Array, rate: number, channels = 1): Buffer {
  const float = samples instanceof Float32Array;
  const bytes = samples.BYTES_PER_ELEMENT;
  const header = Buffer.alloc(44);
  header.write("RIFF", 0);
  header.writeUInt32LE(36 + samples.byteLength, 4);
  header.write("WAVEfmt ", 8);
  header.writeUInt32LE(16, 16);
  header.writeUInt16LE(float ? 3 : 1, 20);
  header.writeUInt16LE(channels, 22);
  header.writeUInt32LE(rate, 24);
  header.writeUInt32LE(rate * bytes * channels, 28);
  header.writeUInt16LE(bytes * channels, 32);
  header.writeUInt16LE(8 * bytes, 34);
  header.write("data", 36);
  header.writeUInt32LE(samples.byteLength, 40);
  return Buffer.concat([header, Buffer.from(samples.buffer, samples.byteOffset, samples.byteLength)]);
}

export function monoWav(samples: Int16Array | Float32Array, rate: number): Buffer {
  return wavFile(samples, rate);
}
