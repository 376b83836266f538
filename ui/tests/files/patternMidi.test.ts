// The MIDI export of a pattern, byte for byte where the events are few, and read back by an
// independent parser (Debian's python3-mido) where they are many.
import { execFileSync } from "node:child_process";
import { mkdtempSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { describe, expect, test } from "vitest";
import { exportMidi } from "../../src/files/patternExport";
import { variableLength } from "../../src/files/midiFile";
import { defaultPattern, type Pattern } from "../../src/model/pattern";

const pattern = (fields: Partial<Pattern> = {}): Pattern => ({ ...defaultPattern(), ...fields });

/** The track chunk's events, after the 14-byte header and the 8-byte chunk head. */
function trackBytes(file: Uint8Array): number[] {
  const length = new DataView(file.buffer, file.byteOffset).getUint32(18);
  expect(file.length).toBe(22 + length);
  return Array.from(file.subarray(22));
}

/** [absolute tick, status, data1, data2] of every note on. */
function notesOn(file: Uint8Array): number[][] {
  const bytes = trackBytes(file);
  const notes: number[][] = [];
  let tick = 0;
  for (let at = 0; at < bytes.length; ) {
    let delta = 0;
    let byte: number;
    do {
      byte = bytes[at++] as number;
      delta = delta * 128 + (byte & 0x7f);
    } while (byte & 0x80);
    tick += delta;
    const status = bytes[at] as number;
    if (status === 0xff) {
      at += 3 + (bytes[at + 2] as number);
    } else {
      if (status === 0x99) notes.push([tick, bytes[at + 1] as number, bytes[at + 2] as number]);
      at += 3;
    }
  }
  return notes;
}

describe("MIDI export", () => {
  test("one bar of 4/4 at 120: every byte of the file", () => {
    const file = exportMidi(pattern({ bpm: 120, unit: 1 }), 1);
    const note = (delta: number[], velocity: number) => [...delta, 0x99, 76, velocity, 6, 0x89, 76, 0];
    const track = [
      0, 0xff, 0x51, 3, 0x07, 0xa1, 0x20, // 500000 µs per quarter
      0, 0xff, 0x58, 4, 4, 2, 24, 8,
      ...note([0], 113),
      ...note([0x83, 0x5a], 79), // 474 ticks after the note off
      ...note([0x83, 0x5a], 79),
      ...note([0x83, 0x5a], 79),
      0x83, 0x5a, 0xff, 0x2f, 0, // the end at tick 1920
    ];
    expect(Array.from(file)).toEqual([
      ...[0x4d, 0x54, 0x68, 0x64, 0, 0, 0, 6, 0, 0, 0, 1, 0x01, 0xe0],
      ...[0x4d, 0x54, 0x72, 0x6b, 0, 0, 0, track.length],
      ...track,
    ]);
  });

  test("a dotted-quarter beat at 60 in 6/8: 666667 µs per quarter, steps of 240 ticks", () => {
    const file = exportMidi(pattern({ bpm: 60, unit: 1.5, groups: [3, 3], den: 8, tracks: [{ steps: [2, 1, 1, 2, 1, 1], sound: 5, gain: 1 }] }), 1);
    expect(trackBytes(file).slice(0, 15)).toEqual([0, 0xff, 0x51, 3, 0x0a, 0x2c, 0x2b, 0, 0xff, 0x58, 4, 6, 3, 24, 8]);
    expect(notesOn(file)).toEqual([0, 240, 480, 720, 960, 1200].map((tick, s) => [tick, 75, s % 3 === 0 ? 125 : 88]));
  });

  test("two clicks per step with swing 66: the off-beat 0.66 of a step after the beat, at the subdivision velocity", () => {
    const file = exportMidi(pattern({ div: 2, swing: 66, tracks: [{ steps: [2, 0, 1, 1], sound: 0, gain: 1 }] }), 1);
    // 0.66 × 480 = 316.8 ticks, rounded to 317.
    expect(notesOn(file)).toEqual([
      [0, 76, 125], [317, 76, 44],
      [960, 76, 88], [1277, 76, 44],
      [1440, 76, 88], [1757, 76, 44],
    ]);
  });

  test("other tracks click once per step with their own sound family, gain and levels", () => {
    const tracks = [
      { steps: [1, 0], sound: 49, gain: 0.5 }, // Pulse V
      { steps: [0, 2], sound: 37, gain: 0.7 }, // Kick III
      { steps: [1, 1], sound: 50, gain: 0 }, // the own click, at the least velocity
    ];
    const file = exportMidi(pattern({ groups: [2], div: 3, sampleKey: "a".repeat(64), tracks }), 1);
    expect(notesOn(file)).toEqual([[0, 37, 44], [0, 76, 1], [160, 37, 22], [320, 37, 22], [480, 36, 88], [480, 76, 1]]);
  });

  test("the speed trainer steps the tempo every `every` bars up to its limit", () => {
    const file = exportMidi(pattern({ bpm: 100, ramp: 30, every: 2, limit: 150 }), 6);
    const tempi = trackBytes(file).flatMap((byte, at, bytes) =>
      byte === 0xff && bytes[at + 1] === 0x51 ? [((bytes[at + 3] as number) << 16) | ((bytes[at + 4] as number) << 8) | (bytes[at + 5] as number)] : [],
    );
    expect(tempi).toEqual([600000, 600000, 461538, 461538, 400000, 400000]);
  });

  test.each<[number, number[]]>([
    [0, [0]],
    [127, [0x7f]],
    [128, [0x81, 0]],
    [474, [0x83, 0x5a]],
    [0x1fffff, [0xff, 0xff, 0x7f]],
    [0x200000, [0x81, 0x80, 0x80, 0]],
  ])("the variable-length quantity of %i", (value, bytes) => {
    expect(variableLength(value)).toEqual(bytes);
  });
});

// Everything mido sees, as [absolute tick, type, fields…].
const readBack = String.raw`
import json, sys, mido
f = mido.MidiFile(sys.argv[1])
out = {"type": f.type, "ticks": f.ticks_per_beat, "tracks": len(f.tracks), "messages": []}
tick = 0
for m in f.tracks[0]:
    tick += m.time
    if m.type == "set_tempo": out["messages"].append([tick, "tempo", m.tempo])
    elif m.type == "time_signature": out["messages"].append([tick, "meter", m.numerator, m.denominator])
    elif m.type in ("note_on", "note_off"): out["messages"].append([tick, m.type, m.channel, m.note, m.velocity])
    elif m.type == "end_of_track": out["messages"].append([tick, "end"])
print(json.dumps(out))
`;

test("a mapped score with in-bar tempo changes reads back in mido as written", () => {
  const mapped = pattern({
    map: [
      [0, 90, 3, 4],
      [1, 132, 7, 8, [[1.5, 100], [4, 150]]],
      [3, 60, 2, 2],
    ],
    accents: [[3], [2, 2, 3], [2]],
    unit: 1.5, // ignored under a map
    tracks: [{ steps: [2, 1, 1, 1], sound: 20, gain: 1 }],
  });
  const folder = mkdtempSync(join(tmpdir(), "veltano-midi-"));
  try {
    const path = join(folder, "click.mid");
    writeFileSync(path, exportMidi(mapped, 4));
    const read = JSON.parse(execFileSync("/usr/bin/python3", ["-c", readBack, path], { encoding: "utf8" })) as {
      type: number;
      ticks: number;
      tracks: number;
      messages: (string | number)[][];
    };
    expect([read.type, read.ticks, read.tracks]).toEqual([0, 480, 1]);
    const header = read.messages.filter(([, type]) => type === "tempo" || type === "meter" || type === "end");
    expect(header).toEqual([
      [0, "tempo", 666667], [0, "meter", 3, 4],
      [1440, "tempo", 454545], [1440, "meter", 7, 8], [1800, "tempo", 600000], [2400, "tempo", 400000],
      [3120, "tempo", 400000], [3120, "meter", 7, 8],
      [4800, "tempo", 1000000], [4800, "meter", 2, 2],
      [6720, "end"],
    ]);
    const on = read.messages.filter(([, type]) => type === "note_on");
    // Bell: 53 on channel 10; 3 + 7 + 7 + 2 steps, accents from each row's grouping.
    expect(on.length).toBe(19);
    expect(on.every(([, , channel, note]) => channel === 9 && note === 53)).toBe(true);
    expect(on.slice(3, 10).map(([tick, , , , velocity]) => [tick, velocity])).toEqual(
      [0, 1, 2, 3, 4, 5, 6].map((s) => [1440 + 240 * s, [0, 2, 4].includes(s) ? 125 : 88]),
    );
    expect(read.messages.filter(([, type]) => type === "note_off").map(([tick]) => Number(tick) - 6)).toEqual(on.map(([tick]) => tick));
  } finally {
    rmSync(folder, { recursive: true, force: true });
  }
});
