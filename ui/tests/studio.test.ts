// The playback bridge's rules against a scripted native player.
import { afterEach, describe, expect, test, vi } from "vitest";
import type { FeedPacket } from "../src/audio/feed";
import { NativeHost, pickHost } from "../src/audio/nativeHost";
import type { DesktopBridge } from "../src/host/desktopBridge";
import { NativeLink } from "../src/audio/nativeLink";
import type { Beat } from "../src/audio/beat";
import { Studio } from "../src/audio/studio";
import { PracticeSession, type SessionUpdate } from "../src/session/practiceSession";
import type { MidiOutput } from "../src/audio/studioServices";
import { defaultPattern, type Pattern } from "../src/model/pattern";
import { granted, packet, RecordingWeb, ScriptedHost, settle } from "./audio/scripted";

afterEach(() => {
  globalThis.veltanoPlayback = undefined;
});

// The studio as the application has it: its news graded by a practice session.
function studioWith<Host extends ScriptedHost | null = ScriptedHost>(host: Host = new ScriptedHost() as Host) {
  const updates: SessionUpdate[] = [];
  const web = new RecordingWeb();
  const studio: Studio = new Studio({ updates: (update) => session.take(update), native: host, web });
  const session = new PracticeSession(studio, (update) => updates.push(update));
  return { studio, host, web, updates };
}

const feed = (value: FeedPacket) => globalThis.veltanoPlayback?.(value);

async function playingNatively(pattern: Pattern = defaultPattern(), program?: readonly Pattern[]) {
  const setup = studioWith();
  const started = setup.studio.start(pattern, { program: program ?? null });
  await setup.host.answer("start", granted);
  expect(await started).toBe(true);
  return setup;
}

describe("starting", () => {
  test("a second start while the first is opening is ignored", async () => {
    const { studio, host } = studioWith();
    const first = studio.start(defaultPattern());
    expect(await studio.start(defaultPattern())).toBe(false);
    await host.answer("start", granted);
    expect(await first).toBe(true);
    expect(host.actions()).toEqual(["start 1"]);
    expect(studio.run).toBe(1);
  });

  test("a stop during the opening closes the link when the answer comes, and nothing plays", async () => {
    const { studio, host, web } = studioWith();
    const start = studio.start(defaultPattern());
    studio.stop();
    await host.answer("start", granted);
    expect(await start).toBe(false);
    expect(host.actions()).toEqual(["start 1", "stop 1"]);
    expect(studio.run).toBe(0);
    expect(web.played).toEqual([]);
  });

  test("a refused native start, or one answered at another rate, plays on the web host", async () => {
    for (const answer of [false, { ...granted, rate: 44100 }, { ...granted, latency: Number.NaN }]) {
      const { studio, host, web } = studioWith();
      const start = studio.start(defaultPattern());
      await host.answer("start", answer);
      expect(await start).toBe(true);
      expect(web.played.map((message) => message.run)).toEqual([1]);
      expect(studio.native).toBeNull();
    }
  });

  test.each([
    ["a denied start", { ...granted, denied: true }, "audio focus unavailable"],
    ["a start with no audio output for either host", { noOutput: true }, "audio output unavailable"],
  ])("%s fails with its word and plays nothing on the web host", async (_name, answer, word) => {
    const { studio, host, web } = studioWith();
    const failed = expect(studio.start(defaultPattern())).rejects.toThrow(word);
    await host.answer("start", answer);
    await failed;
    expect([studio.run, web.played.length]).toEqual([0, 0]);
  });

  const ownClick: Pattern = { ...defaultPattern(), sampleKey: "a".repeat(64), tracks: [{ steps: [2, 1, 1, 1], sound: 50, gain: 1 }] };
  test.each<[string, Pattern, Pattern[] | null, number]>([
    ["a 129-song setlist", defaultPattern(), Array.from({ length: 129 }, () => ({ ...defaultPattern(), end: 1 })), 0],
    ["a pattern with the user's own click", ownClick, null, 0],
    ["a start with an offset", defaultPattern(), null, 0.08],
  ])("%s goes to the web host", async (_name, pattern, program, offset) => {
    const { studio, host, web } = studioWith();
    expect(await studio.start(pattern, { program, offset })).toBe(true);
    expect(host.requests).toEqual([]);
    expect(web.played).toHaveLength(1);
    expect(web.played[0]?.program?.length ?? 0).toBe(program?.length ?? 0);
    expect(web.played[0]?.start).toBe(10 + offset);
  });
});

describe("a web run whose audio clock stops", () => {
  afterEach(() => {
    vi.useRealTimers();
  });

  test("is a fault once, a little over 2 s later; a native run or a stopped one is not watched", async () => {
    vi.useFakeTimers({ toFake: ["setInterval", "clearInterval", "performance"] });
    const web = studioWith(null);
    expect(await web.studio.start(defaultPattern())).toBe(true);
    vi.advanceTimersByTime(2000);
    expect(web.updates).toEqual([]);
    vi.advanceTimersByTime(1000);
    expect(web.updates).toEqual([{ type: "fault" }]);
    // Suspending or closing that context would hang the page.
    expect(web.web.abandoned).toBe(1);

    const stopped = studioWith(null);
    await stopped.studio.start(defaultPattern());
    stopped.studio.stop();
    const native = await playingNatively();
    vi.advanceTimersByTime(10000);
    expect([web.updates.length, stopped.updates, native.updates]).toEqual([1, [], []]);
    expect([web.web.abandoned, stopped.web.abandoned, native.web.abandoned]).toEqual([1, 0, 0]);
  });
});

describe("a page that replaces one that stopped answering", () => {
  afterEach(() => {
    delete (globalThis as { __VELTANO_RESTARTED__?: unknown }).__VELTANO_RESTARTED__;
  });

  test.each([
    ["the desktop shell's mark", true, 1],
    ["no mark", undefined, 0],
    ["a mark that is not true", "yes", 0],
  ])("with %s reports a fault once, after the controller exists", async (_name, mark, faults) => {
    (globalThis as { __VELTANO_RESTARTED__?: unknown }).__VELTANO_RESTARTED__ = mark;
    const setup = studioWith(null);
    expect(setup.updates).toEqual([]);
    await new Promise((resolve) => setTimeout(resolve, 0));
    expect(setup.updates).toEqual(Array.from({ length: faults }, () => ({ type: "fault" })));
  });
});

describe("feed packets", () => {
  test("packets before activate are kept and then delivered in order; other runs never", async () => {
    const delivered: number[] = [];
    const host = new ScriptedHost();
    const link = new NativeLink(host, 3, (p) => delivered.push(p.position), () => undefined);
    const started = link.start([1], 0);
    await host.answer("start", granted);
    expect(await started).toBe(true);
    feed(packet(3, { position: 0.1 }));
    feed(packet(4, { position: 0.15 }));
    feed(packet(3, { position: 0.2 }));
    expect(delivered).toEqual([]);
    link.activate();
    feed(packet(2, { position: 0.25 }));
    feed(packet(3, { position: 0.3 }));
    expect(delivered).toEqual([0.1, 0.2, 0.3]);
    link.close();
    feed(packet(3, { position: 0.4 }));
    expect(delivered).toEqual([0.1, 0.2, 0.3]);
    expect(globalThis.veltanoPlayback).toBeUndefined();
  });

  test("now runs on the page clock between packets and snaps to each packet's position", async () => {
    let page = 100;
    const host = new ScriptedHost();
    const link = new NativeLink(host, 1, () => undefined, () => undefined, () => page);
    const started = link.start([1], 0);
    await host.answer("start", { ...granted, latency: 0.012 });
    await started;
    link.activate();
    page += 0.25;
    expect(link.now()).toBeCloseTo(0.25, 12);
    expect(link.latency).toBe(0.012);
    feed(packet(1, { position: 0.2, latency: 0.03 }));
    expect(link.now()).toBe(0.2);
    expect(link.latency).toBe(0.03);
    page += 0.05;
    expect(link.now()).toBeCloseTo(0.25, 12);
  });

  test("events become beats, song changes, the finish and an interruption, for the current run only", async () => {
    const program = [{ ...defaultPattern(), end: 1 }, { ...defaultPattern(), end: 1 }];
    const { studio, updates } = await playingNatively(program[0], program);
    feed(packet(1, { events: [[1, 0, 0, 0, 0.5, 120], [1, 0.5, 0, 1, 0.5, 120], [5, 2, 1, 0, 0, 0], [5, 2, 7, 0, 0, 0]] }));
    feed(packet(2, { events: [[1, 9, 0, 0, 0.5, 120]] }));
    feed(packet(1, { events: [[2, 4, 0, 0, 0, 0]], missing: 3, reason: 1 }));
    expect(updates).toEqual([
      { type: "beat", at: 0, bar: 0, beat: 0, span: 0.5, bpm: 120, index: 0 },
      { type: "beat", at: 0.5, bar: 0, beat: 1, span: 0.5, bpm: 120, index: 1 },
      // The item left ended at the change: its two beats unplayed, two seconds after its first.
      { type: "song", song: 1, result: expect.objectContaining({ played: 0, miss: 2, score: null, seconds: 2, bars: 1 }) },
      { type: "finish", at: 4 },
      { type: "interrupted", packet: packet(1, { events: [[2, 4, 0, 0, 0, 0]], missing: 3, reason: 1 }) },
    ]);
    expect(studio.song).toBe(1);
    expect(studio.dropped).toBe(true);
  });
});

describe("changes", () => {
  test.each([
    ["refused", false, false],
    ["failed", new Error("gone"), true],
  ])("a %s change is reported as a fault", async (_name, answer, failed) => {
    const { studio, host, updates } = await playingNatively();
    studio.change({ ...defaultPattern(), bpm: 90 });
    expect(host.requests.at(-1)).toMatchObject({ action: "change", run: 1 });
    await host.answer("change", answer, failed);
    expect(updates).toEqual([{ type: "fault" }]);
  });

  test("an accepted change, volume and a late refusal after the stop report nothing", async () => {
    const { studio, host, updates } = await playingNatively();
    studio.change({ ...defaultPattern(), bpm: 90 });
    await host.answer("change", true);
    studio.volume({ ...defaultPattern(), mute: true });
    expect(host.requests.at(-1)).toEqual({ action: "volume", run: 1, level: 0 });
    studio.stop();
    await host.answer("volume", false);
    expect(updates).toEqual([]);
    expect(host.actions()).toEqual(["start 1", "change 1", "volume 1", "stop 1"]);
  });

  test("a change that uses the user's own click cannot be packed: fault", async () => {
    const { studio, host, updates } = await playingNatively();
    studio.change({ ...defaultPattern(), sampleKey: "b".repeat(64), tracks: [{ steps: [2, 1], sound: 50, gain: 1 }] });
    expect(host.actions()).toEqual(["start 1"]);
    expect(updates).toEqual([{ type: "fault" }]);
  });

  test("changes are ignored during a setlist; jumps only to one of its songs", async () => {
    const program = [defaultPattern(), defaultPattern()];
    const { studio, host } = await playingNatively(program[0], program);
    studio.change({ ...defaultPattern(), bpm: 90 });
    for (const index of [2, -1, 0.5]) studio.jump(index);
    studio.jump(1);
    expect(host.requests.slice(1)).toEqual([{ action: "jump", run: 1, index: 1 }]);
  });
});

describe("the native host over the desktop bridge", () => {
  function scriptedBridge() {
    const calls: { command: string; args: Record<string, unknown>; finish: (answer: unknown) => void }[] = [];
    const channels: ((message: unknown) => void)[] = [];
    const bridge: DesktopBridge = {
      invoke: (command, args) =>
        new Promise((resolve) => calls.push({ command, args: args as Record<string, unknown>, finish: resolve })),
      registerCallback: () => 1,
      unregisterCallback: () => undefined,
      channel: (onMessage) => {
        channels.push(onMessage);
        return `channel:${channels.length}`;
      },
      version: () => Promise.resolve("0.14.4"),
    };
    return { bridge, calls, channels };
  }

  test("requests go one at a time, as start_audio and control_audio", async () => {
    const { bridge, calls, channels } = scriptedBridge();
    const host = new NativeHost(bridge);
    const start = host.postMessage({ action: "start", run: 4, values: [1, 2], seconds: 30, midiSession: 7 });
    const change = host.postMessage({ action: "volume", run: 4, level: 0.5 });
    await settle();
    expect(calls.map((call) => call.command)).toEqual(["start_audio"]);
    expect(calls[0]?.args).toEqual({ run: 4, values: [1, 2], seconds: 30, midiSession: 7, feed: "channel:1" });
    calls[0]?.finish(true);
    expect(await start).toEqual({ rate: 48000, latency: 0, midiSession: 7, api: "ALSA" });
    await settle();
    expect(calls[1]?.args).toEqual({ run: 4, control: { action: "volume", level: 0.5 } });
    calls[1]?.finish(false);
    expect(await change).toBe(false);

    const received: FeedPacket[] = [];
    globalThis.veltanoPlayback = (value) => received.push(value);
    channels[0]?.(packet(4));
    expect(received).toEqual([packet(4)]);
  });

  test("a refused or rejected start answers false", async () => {
    const { bridge, calls } = scriptedBridge();
    const host = new NativeHost(bridge);
    const refused = host.postMessage({ action: "start", run: 1, values: [1], seconds: 0 });
    await settle();
    calls[0]?.finish(false);
    expect(await refused).toBe(false);
    const failing: DesktopBridge = { ...bridge, invoke: () => Promise.reject(new Error("busy")) };
    expect(await new NativeHost(failing).postMessage({ action: "start", run: 2, values: [1], seconds: 0 })).toBe(false);
  });

  test("a start refused for want of any audio output says so, and only that word does", async () => {
    for (const [word, answer] of [["output", { noOutput: true }], ["values", false], ["Output", false]] as const) {
      const silent: DesktopBridge = { ...scriptedBridge().bridge, invoke: () => Promise.reject(word) };
      expect(await new NativeHost(silent).postMessage({ action: "start", run: 1, values: [1], seconds: 0 })).toEqual(answer);
    }
  });

  test("without a native player the engine module is fetched ahead of the first start", () => {
    const web = new RecordingWeb();
    new Studio({ updates: () => undefined, native: null, web });
    new Studio({ updates: () => undefined, native: new ScriptedHost(), web });
    expect(web.preloaded).toBe(1);
  });

  test("pickHost takes the native player exactly when the bridge is present", () => {
    expect(pickHost(scriptedBridge().bridge)).toBeInstanceOf(NativeHost);
    expect(pickHost(null)).toBeNull();
    expect(pickHost()).toBeNull();
  });
});

describe("the MIDI clock output", () => {
  class ClockLog implements MidiOutput {
    readonly session = 5;
    readonly log: string[] = [];
    send(status: number): void {
      this.log.push(`send ${status}`);
    }
    clear(): void {
      this.log.push("clear");
    }
    beat(beat: Beat): void {
      this.log.push(`beat ${beat.span}`);
    }
    song(): void {
      this.log.push("song");
    }
  }

  test.each([
    ["the native player drives it, the interface sends nothing", 5, []],
    ["the native player leaves it, the interface sends start, pulses, clear and stop", null, ["send 250", "beat 0.5", "clear", "send 252"]],
  ])("when %s", async (_name, taken, expected) => {
    const midi = new ClockLog();
    const host = new ScriptedHost();
    const studio = new Studio({ updates: () => undefined, native: host, web: new RecordingWeb(), services: { midi } });
    const started = studio.start(defaultPattern());
    await host.answer("start", { ...granted, midiSession: taken });
    expect(await started).toBe(true);
    expect(host.requests[0]).toMatchObject({ midiSession: 5 });
    feed(packet(1, { events: [[1, 0.1, 0, 0, 0.5, 120]] }));
    studio.stop();
    expect(midi.log).toEqual(expected);
  });
});

describe("beats on the page's clock as they are heard", () => {
  test("a native beat lies after the player's now by its time and the output latency", async () => {
    const page = vi.spyOn(performance, "now").mockReturnValue(40_000);
    try {
      const { studio } = await playingNatively();
      feed(packet(1, { position: 2, latency: 0.03 }));
      page.mockReturnValue(40_100);
      // The player is at 2.1 s now; a beat at 2.5 s sounds 0.4 s plus the latency from now.
      expect(studio.heardAt(2.5, 40_100)).toBeCloseTo(40_100 + 400 + 30, 9);
      studio.stop();
    } finally {
      page.mockRestore();
    }
  });

  test("a web beat lies at its context time after the context's origin", () => {
    const { studio, web } = studioWith(null);
    web.originMs = 1500;
    expect(studio.heardAt(2.5, 9_000)).toBe(4000);
  });
});
