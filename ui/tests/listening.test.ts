// The listening room of the audio controller, driven through the Studio with a recording web host
// and a scripted native player: which onsets are notes and which are click echoes, where notes
// land in time, the measured offset per player kind, taps around a run, MIDI input and the
// microphone request's stale and device rules.
import { afterEach, describe, expect, test } from "vitest";
import { Studio, type StudioUpdate } from "../src/audio/studio";
import type { NoteSource } from "../src/audio/listening/updates";
import type { MidiAccessLike, MidiInputLike, MidiMessageLike } from "../src/audio/listening/midiInput";
import { defaultPattern, type Pattern } from "../src/model/pattern";
import { Microphone } from "./audio/microphone";
import { granted, RecordingWeb, ScriptedHost, settle } from "./audio/scripted";

afterEach(() => {
  globalThis.veltanoPlayback = undefined;
});

interface Setup {
  readonly studio: Studio;
  readonly web: RecordingWeb;
  readonly host: ScriptedHost;
  readonly updates: StudioUpdate[];
  readonly graded: [number, NoteSource][];
  readonly mic: Microphone;
  hidden: boolean;
}

function setup(): Setup {
  const web = new RecordingWeb();
  const host = new ScriptedHost();
  const mic = new Microphone();
  const s: Setup = {
    web,
    host,
    mic,
    updates: [],
    graded: [],
    hidden: false,
    studio: undefined as unknown as Studio,
  };
  const studio = new Studio({
    updates: (update) => {
      if (update.type === "note") s.graded.push([update.time, update.source]);
      else s.updates.push(update);
    },
    native: host,
    web,
    listening: { media: mic, hidden: () => s.hidden, clock: () => 5000 },
  });
  return Object.assign(s, { studio });
}

const identified: { kind: MediaDeviceKind; deviceId: string }[] = [
  { kind: "audioinput", deviceId: "built-in" },
  { kind: "audiooutput", deviceId: "speakers" },
];
const unidentified = identified.map(({ kind }) => ({ kind, deviceId: "" }));

async function listening(s: Setup, instrument: Parameters<Studio["listening"]["setMic"]>[1] = "Piano") {
  const opened = s.studio.listening.setMic(1, instrument);
  await settle();
  await s.mic.grant(s.mic.asked.length - 1);
  expect(await opened).toBe(true);
}

/** A web run (offset forces the web host) of `pattern`. */
async function webRun(s: Setup, pattern: Pattern = defaultPattern()) {
  expect(await s.studio.start(pattern, { offset: 0.1 })).toBe(true);
}

async function nativeRun(s: Setup, pattern: Pattern = defaultPattern()) {
  const started = s.studio.start(pattern);
  await s.host.answer("start", granted);
  expect(await started).toBe(true);
}

const beat = (s: Setup, at: number, bar: number, step: number, span = 0.5, bpm = 120) =>
  s.web.deliver(Float64Array.of(1, at, bar, step, span, bpm, s.studio.run));

function onset(s: Setup, at: number, similarities: Record<number, number> = {}, ticket = s.studio.listening.ticket) {
  const message = new Float64Array(58);
  message[0] = 3;
  message[1] = at;
  message[6] = ticket;
  for (const [id, w] of Object.entries(similarities)) message[7 + Number(id)] = w;
  s.web.deliver(message);
}

const kinds = (s: Setup, type: StudioUpdate["type"]) => s.updates.filter((update) => update.type === type);

describe("onsets: notes or echoes", () => {
  test.each([
    // Click at 1 s with sound 2 (the accented sound 0); latency 0.025 s is the expected delay.
    { name: "an echo close to the expected delay", headphones: false, delay: 0.03, w: 0.85, note: false },
    { name: "with headphones set no onset is compared", headphones: true, delay: 0.03, w: 0.99, note: true },
    { name: "a 0.9 onset 0.2 s after a click is a note", headphones: false, delay: 0.2, w: 0.9, note: true },
    { name: "an unlike onset on the click is a note", headphones: false, delay: 0.025, w: 0.5, note: true },
  ])("$name", async ({ headphones, delay, w, note }) => {
    const s = setup();
    s.studio.listening.headphones = headphones;
    await listening(s);
    await webRun(s);
    beat(s, 1, 0, 0);
    onset(s, 1 + delay, { 2: w });
    expect(s.graded).toEqual(note ? [[1 + delay - 0.025, "mic"]] : []);
  });

  test("onsets of an older ticket, or while not listening in mode 1, are dropped", async () => {
    const s = setup();
    await listening(s);
    await webRun(s);
    beat(s, 1, 0, 0);
    onset(s, 1.3, {}, s.studio.listening.ticket - 1);
    s.studio.listening.selectInstrument("Drums");
    onset(s, 1.4, {}, s.studio.listening.ticket - 1);
    expect(s.graded).toEqual([]);
    onset(s, 1.5);
    expect(s.graded).toEqual([[1.5 - 0.025, "mic"]]);
    await s.studio.listening.setMic(0);
    onset(s, 1.6);
    expect(s.graded.length).toBe(1);
  });

  test("a measured delay moves microphone notes back by it instead of the output latency", async () => {
    const s = setup();
    await listening(s);
    s.studio.listening.calibrating = true;
    await webRun(s);
    for (let k = 0; k < 5; k += 1) {
      beat(s, k * 0.5, 0, k % 4);
      onset(s, k * 0.5 + 0.06, { [k % 4 === 0 ? 2 : 0]: 0.8 });
    }
    expect(kinds(s, "calibrated")).toEqual([{ type: "calibrated", offset: expect.closeTo(0.06, 9) }]);
    expect(s.graded).toEqual([]);
    s.studio.listening.calibrating = false;
    onset(s, 3.5);
    expect(s.graded).toEqual([[expect.closeTo(3.44, 9), "mic"]]);
  });
});

describe("the measured offset and the player kind", () => {
  test.each([
    { measuredNatively: true, run: "native", offset: 0.04 },
    { measuredNatively: true, run: "web", offset: 0 },
    { measuredNatively: false, run: "web", offset: 0.04 },
    { measuredNatively: false, run: "native", offset: 0 },
    { measuredNatively: true, run: "none", offset: 0.04 },
    { measuredNatively: false, run: "none", offset: 0.04 },
  ])("measured natively: $measuredNatively, run: $run", async ({ measuredNatively, run, offset }) => {
    const s = setup();
    s.studio.listening.measured = { seconds: 0.04, native: measuredNatively };
    if (run === "native") await nativeRun(s);
    if (run === "web") await webRun(s);
    expect(s.studio.listening.offset).toBe(offset);
  });

  test("a change of the headphones setting, a reset and a device change forget the measurement", async () => {
    const s = setup();
    const room = s.studio.listening;
    room.headphones = false;
    for (const forget of [() => (room.headphones = true), () => room.resetDelay(), () => s.mic.plug()]) {
      room.measured = { seconds: 0.04, native: false };
      await forget();
      expect(room.measured).toBeNull();
    }
    room.measured = { seconds: 0.04, native: false };
    room.headphones = true;
    expect(room.measured).not.toBeNull();
  });
});

describe("taps", () => {
  test("taps before any run only update the tempo estimate", () => {
    const s = setup();
    [0, 0.5, 1, 1.5].forEach((t) => s.studio.listening.hit(t));
    expect(s.graded).toEqual([]);
    expect(kinds(s, "estimate")).toEqual([null, 120, 120, 120].map((bpm) => ({ type: "estimate", bpm })));
    expect(s.studio.listening.times).toEqual([0, 0.5, 1, 1.5]);
  });

  test("the estimate keeps the last twelve notes", () => {
    const s = setup();
    for (let k = 0; k < 15; k += 1) s.studio.listening.hit(k, "MIDI");
    expect(s.studio.listening.times).toEqual([3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14]);
  });

  test("taps in the count-in are held and graded when just before the first beat", async () => {
    const s = setup();
    await webRun(s, { ...defaultPattern(), count: 1 });
    beat(s, 0, -1, 0);
    s.studio.listening.hit(0.2);
    beat(s, 0.5, -1, 1);
    s.studio.listening.hit(1.87);
    s.studio.listening.hit(1.93);
    s.studio.listening.hit(1.95, "MIDI");
    expect(s.graded).toEqual([]);
    expect(s.studio.listening.pendingHits.length).toBe(4);
    // The lead before the first beat is min(0.12 s, 0.47 × span / div).
    beat(s, 2, 0, 0);
    expect(s.graded).toEqual([
      [1.93, "tap"],
      [1.95, "MIDI"],
    ]);
    expect(s.studio.listening.pendingHits).toEqual([]);
    expect(s.studio.listening.source).toBe("MIDI");
    s.studio.listening.hit(2.3);
    expect(s.graded.at(-1)).toEqual([2.3, "tap"]);
    expect(kinds(s, "estimate")).toEqual([]);
  });

  // The first beat at 2 s; the lead is min(0.12 s, 0.47 × span / div), none before a rest.
  test.each<[string, Partial<Pattern>, number, number[]]>([
    ["quarters at 0.5 s: 0.12 s", {}, 0.5, [1.875, 1.885]],
    ["quarters at 0.2 s: 0.094 s", {}, 0.2, [1.904, 1.91]],
    ["sixteenths at 0.5 s: 0.05875 s", { div: 4 }, 0.5, [1.94, 1.945]],
    ["a first beat that rests: none", { tracks: [{ steps: [0, 1, 1, 1], sound: 0, gain: 1 }] }, 0.5, [1.999, 2]],
  ])("notes held before the first beat: %s", async (_name, fields, span, [outside, inside]) => {
    const s = setup();
    await webRun(s, { ...defaultPattern(), count: 1, ...fields });
    beat(s, 1, -1, 0, span);
    s.studio.listening.hit(outside!);
    s.studio.listening.hit(inside!);
    beat(s, 2, 0, 0, span);
    expect(s.graded).toEqual([[inside, "tap"]]);
  });

  test("only the last 32 notes of the count-in are held", async () => {
    const s = setup();
    await webRun(s, { ...defaultPattern(), count: 1 });
    beat(s, 0, -1, 0);
    for (let k = 0; k < 40; k += 1) s.studio.listening.hit(1 + k / 1000);
    expect(s.studio.listening.pendingHits.map((note) => Math.round((note.t - 1) * 1000))).toEqual(Array.from({ length: 32 }, (_, k) => k + 8));
  });

  test("a tap is taken now less the output latency", async () => {
    const s = setup();
    await webRun(s);
    beat(s, 10, 0, 0);
    s.studio.listening.hit();
    expect(s.graded).toEqual([[10 - 0.025, "tap"]]);
  });

  test("in a setlist break notes are ignored", () => {
    const web = new RecordingWeb();
    const updates: StudioUpdate[] = [];
    const studio = new Studio({ updates: (update) => updates.push(update), native: null, web, listening: { inBreak: () => true } });
    studio.listening.hit(1);
    expect(studio.listening.times).toEqual([]);
    expect(updates).toEqual([]);
  });
});

class Port implements MidiInputLike {
  onmidimessage: ((event: MidiMessageLike) => void) | null = null;
  send(timeStamp: number, ...data: number[]): void {
    this.onmidimessage?.({ data, timeStamp });
  }
}

const access = (inputs: Port[], outputs: { send(): void }[] = []): MidiAccessLike => ({
  inputs: new Map(inputs.map((input, k) => [String(k), input])),
  outputs: new Map(outputs.map((output, k) => [String(k), output])),
});

describe("MIDI input", () => {
  test("25 clocks 20 ms apart give 125 BPM; a pause or a step back restarts the count", () => {
    const s = setup();
    const port = new Port();
    expect(s.studio.listening.attachMidi(access([port]))).toBe(true);
    for (let k = 0; k < 10; k += 1) port.send(1000 + k * 20, 0xf8);
    port.send(2000, 0xf8);
    for (let k = 1; k < 24; k += 1) port.send(2000 + k * 20, 0xf8);
    expect(kinds(s, "clock")).toEqual([]);
    port.send(2000 + 24 * 20, 0xf8);
    for (let k = 1; k <= 24; k += 1) port.send(2480 + k * 25, 0xf8);
    expect(kinds(s, "clock")).toEqual([
      { type: "clock", bpm: 125 },
      { type: "clock", bpm: 100 },
    ]);
  });

  // 24 clocks 20 ms apart, then the 25th after `gap` ms: it ends the count unless it restarts it.
  test.each<[number, { type: string; bpm: number }[]]>([
    [300, [{ type: "clock", bpm: 78.9 }]],
    [301, []],
    [0, []],
    [-1, []],
  ])("a last clock %i ms after the one before gives %j", (gap, told) => {
    const s = setup();
    const port = new Port();
    s.studio.listening.attachMidi(access([port]));
    for (let k = 0; k < 24; k += 1) port.send(1000 + k * 20, 0xf8);
    port.send(1460 + gap, 0xf8);
    expect(kinds(s, "clock")).toEqual(told);
  });

  test("a pedal value of 127 twice without release fires once; a release arms it again", () => {
    const s = setup();
    const port = new Port();
    s.studio.listening.attachMidi(access([port]), { start: 80, stop: 81, next: 64, previous: 83 });
    for (const [status, controller, value] of [
      [0xb0, 81, 127],
      [0xb0, 81, 127],
      [0xb1, 81, 127],
      [0xb0, 81, 63],
      [0xb0, 81, 64],
      [0xb0, 64, 100],
      [0xb0, 82, 127],
    ] as const) {
      port.send(0, status, controller, value);
    }
    expect(kinds(s, "pedal")).toEqual(["stop", "stop", "stop", "next"].map((action) => ({ type: "pedal", action })));
  });

  test("note-ons are notes at their own time on the player clock less the output latency, as taps; transport and program changes are told", async () => {
    const s = setup();
    const port = new Port();
    s.studio.listening.attachMidi(access([port]));
    await webRun(s);
    beat(s, 10, 0, 0);
    // The performance clock reads 5000 ms; a note-on stamped 4900 ms was played 0.1 s ago, against
    // the click heard 0.025 s after the player clock passed it.
    port.send(4900, 0x93, 60, 100);
    port.send(4950, 0x90, 60, 0);
    port.send(0, 0xfa);
    port.send(0, 0xfc);
    port.send(0, 0xc2, 7);
    expect(s.graded).toEqual([[expect.closeTo(9.9 - 0.025, 9), "MIDI"]]);
    expect(s.updates.filter((u) => u.type === "transport" || u.type === "preset")).toEqual([
      { type: "transport", start: true },
      { type: "transport", start: false },
      { type: "preset", program: 7 },
    ]);
  });

  test("a new access detaches the old inputs; one with neither inputs nor outputs fails", () => {
    const s = setup();
    const old = new Port();
    const output = { send: () => undefined };
    s.studio.listening.attachMidi(access([old], [output]));
    expect(s.studio.listening.midiOutput).toBe(output);
    expect(s.studio.listening.attachMidi(access([new Port()]))).toBe(true);
    expect(old.onmidimessage).toBeNull();
    expect(s.studio.listening.midiOutput).toBeNull();
    expect(s.studio.listening.attachMidi(access([]))).toBe(false);
  });
});

describe("opening the microphone", () => {
  test("asks for raw audio, configures the input with a new ticket and reconfigures on a new instrument", async () => {
    const s = setup();
    await listening(s, "Guitar");
    expect(s.mic.asked).toEqual([{ audio: { echoCancellation: false, noiseSuppression: false, autoGainControl: false }, video: false }]);
    expect(s.web.inputs.filter(Boolean).length).toBe(1);
    s.studio.listening.selectInstrument("Guitar");
    s.studio.listening.selectInstrument("Cello");
    expect(s.web.posted.filter((m) => m.input !== undefined)).toEqual([
      { input: 0 },
      { input: 1, instrument: "Guitar", ticket: 1 },
      { input: 1, instrument: "Cello", ticket: 2 },
    ]);
    expect(kinds(s, "estimate")).toEqual([{ type: "estimate", bpm: 0 }]);
  });

  test("a newer request makes the older one end quietly with false and stop its stream", async () => {
    const s = setup();
    const first = s.studio.listening.setMic(1, "Piano");
    await settle();
    const second = s.studio.listening.setMic(2, "Piano");
    await settle();
    await s.mic.grant(0);
    expect(await first).toBe(false);
    expect(s.mic.tracks[0]?.stopped).toBe(true);
    expect(s.studio.listening.requesting).toBe(2);
    await s.mic.grant(1);
    expect(await second).toBe(true);
    expect(s.studio.listening.listen).toBe(2);
    expect(s.studio.listening.requesting).toBe(0);
  });

  test("a refused permission is thrown when current and ends quietly when stale", async () => {
    const s = setup();
    const refused = s.studio.listening.setMic(1, "Piano");
    await settle();
    const failure = expect(refused).rejects.toThrow("denied");
    await s.mic.refuse(0);
    await failure;
    expect(s.studio.listening.requesting).toBe(0);
    const stale = s.studio.listening.setMic(1, "Piano");
    await settle();
    void s.studio.listening.setMic(0);
    await s.mic.refuse(1);
    expect(await stale).toBe(false);
  });

  test("a hidden page opens nothing, and a page hidden during the prompt drops the stream", async () => {
    const s = setup();
    s.hidden = true;
    expect(await s.studio.listening.setMic(1, "Piano")).toBe(false);
    expect(s.mic.asked).toEqual([]);
    s.hidden = false;
    const opened = s.studio.listening.setMic(1, "Piano");
    await settle();
    s.hidden = true;
    await s.mic.grant(0);
    expect(await opened).toBe(false);
    expect(s.mic.tracks[0]?.stopped).toBe(true);
    expect(s.studio.listening.listen).toBe(0);
  });

  test("an ended track or a device change closes the microphone, forgets the delay and tells it", async () => {
    for (const end of [(s: Setup) => s.mic.tracks[0]?.dispatchEvent(new Event("ended")), (s: Setup) => void s.mic.plug()]) {
      const s = setup();
      await listening(s);
      s.studio.listening.measured = { seconds: 0.05, native: false };
      end(s);
      await settle();
      expect(s.studio.listening.listen).toBe(0);
      expect(s.studio.listening.measured).toBeNull();
      expect(s.mic.tracks[0]?.stopped).toBe(true);
      expect(kinds(s, "device")).toEqual([{ type: "device" }]);
    }
  });

  test.each([
    { name: "the same devices again", before: identified, during: identified },
    { name: "the devices' identities shown once the microphone is allowed", before: unidentified, during: identified },
  ])("a device report of $name changes nothing", async ({ before, during }) => {
    const s = setup();
    s.mic.devices = before;
    await settle();
    const opened = s.studio.listening.setMic(1, "Piano");
    await settle();
    // Web views report the change as the permission is given, before the stream arrives.
    s.mic.devices = during;
    s.mic.dispatchEvent(new Event("devicechange"));
    await settle();
    await s.mic.grant(0);
    expect(await opened).toBe(true);
    s.studio.listening.measured = { seconds: 0.05, native: false };
    s.mic.dispatchEvent(new Event("devicechange"));
    await settle();
    expect([s.studio.listening.listen, s.studio.listening.measured, kinds(s, "device")]).toEqual([1, { seconds: 0.05, native: false }, []]);
    await s.mic.plug();
    expect([s.studio.listening.listen, s.studio.listening.measured, kinds(s, "device")]).toEqual([0, null, [{ type: "device" }]]);
  });

  test("level messages set noisy above a floor of 0.045 and report the block level", async () => {
    const s = setup();
    await listening(s);
    s.web.deliver(Float64Array.of(4, 1, 0.05, 0.2, 0, 0, 0));
    expect(s.studio.listening.noisy).toBe(true);
    s.web.deliver(Float64Array.of(4, 1.3, 0.045, 0.1, 0, 0, 0));
    expect(s.studio.listening.noisy).toBe(false);
    s.web.deliver(Float64Array.of(4, 1.6, 0.0455, 0.1, 0, 0, 0));
    expect(s.studio.listening.noisy).toBe(true);
    s.web.deliver(Float64Array.of(4, 1.9, 0.0445, 0.1, 0, 0, 0));
    expect(s.studio.listening.noisy).toBe(false);
    expect(kinds(s, "level")).toEqual([
      { type: "level", rms: 0.2 },
      { type: "level", rms: 0.1 },
      { type: "level", rms: 0.1 },
      { type: "level", rms: 0.1 },
    ]);
  });
});
