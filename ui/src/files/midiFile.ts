// Standard MIDI files of one track (format 0): events placed at ticks, written in tick order with
// variable-length delta times.

/** One event at a tick (may be fractional until written); `bytes` follow its delta time. */
export interface MidiEvent {
  readonly tick: number;
  readonly bytes: readonly number[];
}

/** Seven bits per byte, most significant group first, the high bit on every byte but the last. */
export function variableLength(value: number): number[] {
  const bytes = [value & 0x7f];
  for (let rest = Math.floor(value / 128); rest > 0; rest = Math.floor(rest / 128)) bytes.unshift((rest & 0x7f) | 0x80);
  return bytes;
}

const bigEndian = (value: number, size: number): number[] =>
  Array.from({ length: size }, (_, k) => Math.floor(value / 256 ** (size - 1 - k)) & 0xff);

export const tempoEvent = (tick: number, microsecondsPerQuarter: number): MidiEvent => ({
  tick,
  bytes: [0xff, 0x51, 0x03, ...bigEndian(microsecondsPerQuarter, 3)],
});

export const timeSignatureEvent = (tick: number, beats: number, den: number): MidiEvent => ({
  tick,
  bytes: [0xff, 0x58, 0x04, beats, Math.log2(den), 24, 8],
});

const ascii = (text: string): number[] => Array.from(text, (c) => c.charCodeAt(0));

/**
 * The file for `division` ticks per quarter. Events are sorted by tick (those at the same tick keep
 * their order) and their ticks rounded; the end of track follows at `endTick`, or after the last
 * event should one lie beyond it, since nothing may follow the end of a track.
 */
export function midiFile(division: number, events: readonly MidiEvent[], endTick: number): Uint8Array<ArrayBuffer> {
  const ordered = [...events].sort((a, b) => a.tick - b.tick);
  const track: number[] = [];
  let previous = 0;
  for (const event of ordered) {
    const tick = Math.round(event.tick);
    track.push(...variableLength(tick - previous), ...event.bytes);
    previous = tick;
  }
  track.push(...variableLength(Math.max(0, Math.round(endTick) - previous)), 0xff, 0x2f, 0x00);
  const header = [...ascii("MThd"), ...bigEndian(6, 4), 0, 0, 0, 1, ...bigEndian(division, 2)];
  return Uint8Array.from([...header, ...ascii("MTrk"), ...bigEndian(track.length, 4), ...track]);
}
