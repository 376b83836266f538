import { describe, expect, test } from "vitest";
import { MidiAdapter } from "../../src/host/midiAdapter";
import type { MidiRequest } from "../../src/host/midiRequests";
import { ScriptedService } from "./scriptedService";

// The page's clock advancing by the given steps at each reading.
function clock(steps: readonly number[]): () => number {
  let now = 5000;
  let i = 0;
  return () => (now += steps[i++ % steps.length] ?? 0);
}

const settle = () => new Promise((resolve) => setTimeout(resolve, 0));

describe("opening", () => {
  test("both ids 0 are refused without asking the service", async () => {
    const service = new ScriptedService();
    await expect(new MidiAdapter(service.call).open(0, 0)).rejects.toThrow("MIDI connection unavailable");
    expect(service.requests).toEqual([]);
  });

  test("a second open while one is open or under way is refused", async () => {
    const service = new ScriptedService();
    const adapter = new MidiAdapter(service.call);
    const first = adapter.open(1, 0);
    await expect(adapter.open(1, 0)).rejects.toThrow("MIDI connection unavailable");
    await first;
    await expect(adapter.open(0, 2)).rejects.toThrow("MIDI connection unavailable");
  });

  test.each([[0], [-3], [1.5], ["7"], [null], [new Error("null")]])("an open answered %s is invalid", async (reply) => {
    const service = new ScriptedService();
    service.answer = (request) => (request.action === "open" ? reply : 0);
    await expect(new MidiAdapter(service.call).open(1, 0)).rejects.toThrow("Invalid MIDI connection");
    expect(service.sent("time")).toEqual([]);
  });

  test.each([[-1], [Number.NaN], [null], ["12"], [new Error("null")]])("a clock reading of %s fails and closes", async (reading) => {
    const service = new ScriptedService();
    service.answer = (request) => (request.action === "open" ? 7 : request.action === "time" ? reading : true);
    const adapter = new MidiAdapter(service.call);
    await expect(adapter.open(1, 0)).rejects.toThrow("MIDI clock unavailable");
    await settle();
    expect(service.sent("close")).toEqual([{ action: "close", id: 7 }]);
    expect(adapter.get()).toBeNull();
  });

  test("the reading with the shortest round trip sets the origin", async () => {
    const service = new ScriptedService();
    const readings = [100, 200, 300, 400];
    service.answer = (request) => (request.action === "open" ? 7 : request.action === "time" ? readings.shift() : true);
    // Round trips of 8, 2, 6 and 4 ms: the second reading, 200, was asked at 5009 and answered at 5011.
    const times = [0, 8, 1, 2, 1, 6, 1, 4];
    const adapter = new MidiAdapter(service.call, clock(times));
    const connection = await adapter.open(3, 4);
    expect(service.sent("time")).toHaveLength(4);
    expect(connection.origin).toBe((5009 + 5011) / 2 - 200);
    expect(connection).toMatchObject({ id: 7, source: 3, target: 4 });
    expect([...connection.inputs.keys()]).toEqual([3]);
    expect([...connection.outputs.keys()]).toEqual([4]);
  });

  test("a session that closes while its clock is aligned fails the open", async () => {
    const service = new ScriptedService();
    let readings = 0;
    service.answer = (request) => {
      if (request.action === "open") return 7;
      if (request.action === "time" && ++readings === 2) service.events?.({ id: 7, closed: true, elapsed: 0, word: 0 });
      return request.action === "time" ? 10 : true;
    };
    const adapter = new MidiAdapter(service.call);
    await expect(adapter.open(1, 0)).rejects.toThrow("MIDI connection changed");
    expect(service.sent("time")).toHaveLength(2);
  });
});

describe("an open connection", () => {
  async function opened(service = new ScriptedService()) {
    const adapter = new MidiAdapter(service.call, () => 0);
    const closes: string[] = [];
    adapter.subscribe(() => closes.push(adapter.get() ? "open" : "gone"));
    const connection = await adapter.open(1, 2, () => closes.push("onclose"));
    const messages: { data: number[]; timeStamp: number }[] = [];
    connection.input!.onmidimessage = (message) => messages.push({ data: Array.from(message.data ?? []), timeStamp: message.timeStamp });
    return { service, adapter, connection, closes, messages };
  }

  test.each([
    [0x903c64, [0x90, 0x3c, 0x64]],
    [0x9f3c00, [0x9f, 0x3c, 0]],
    [0xb0517f, [0xb0, 0x51, 0x7f]],
    [0xc00500, [0xc0, 5, 0]],
    [0xf80000, [0xf8, 0, 0]],
    [0xfa0000, [0xfa, 0, 0]],
    [0xfc0000, [0xfc, 0, 0]],
    [0x803c40, null],
    [0xe00040, null],
    [0xfb0000, null],
  ])("the word %s reaches the input as %s", async (word, data) => {
    const { service, connection, messages } = await opened();
    service.events!({ id: 7, closed: false, elapsed: 12.5, word });
    expect(messages).toEqual(data ? [{ data, timeStamp: connection.origin + 12.5 }] : []);
  });

  test.each([
    ["another session", 8, 0x903c64, 1],
    ["a negative time", 7, 0x903c64, -1],
    ["a time that is not a number", 7, 0x903c64, Number.NaN],
    ["a word that is not whole", 7, 0.5, 1],
  ])("a message of %s is ignored", async (_name, id, word, elapsed) => {
    const { service, messages } = await opened();
    service.events!({ id, closed: false, elapsed, word });
    expect(messages).toEqual([]);
  });

  test("a closed event, and ports naming another session, end it", async () => {
    const first = await opened();
    first.service.events!({ id: 7, closed: true, elapsed: 0, word: 0 });
    expect(first.adapter.get()).toBeNull();
    expect(first.closes).toEqual(["open", "onclose", "gone"]);
    expect(first.service.sent("close")).toEqual([]);

    const second = await opened();
    second.service.answer = (request) => (request.action === "ports" ? { inputs: [], outputs: [], active: 0, sent: [0, 0, 0] } : true);
    await second.adapter.ports();
    expect(second.adapter.get()).toBeNull();
    expect(second.closes).toEqual(["open", "onclose", "gone"]);
  });

  test("close forgets it, tells everyone and closes the session", async () => {
    const { service, adapter, closes } = await opened();
    adapter.close();
    expect(closes).toEqual(["open", "onclose", "gone"]);
    await settle();
    expect(service.sent("close")).toEqual([{ action: "close", id: 7 }]);
  });

  test("pulses go in batches of at most 256 after the current task, start and stop at once, all in order", async () => {
    const { service, connection } = await opened();
    const output = connection.outputs.get(2)!;
    output.send([0xfa]);
    for (let i = 0; i < 300; i++) output.send([0xf8], connection.origin + 10 + i);
    output.send([0xf8], connection.origin - 50);  // before the session began: time 0
    output.send([0xf8], Number.NaN);
    output.send([0x90, 1, 1], 5);
    await settle();
    const sends = service.sent("send") as Extract<MidiRequest, { action: "send" }>[];
    expect(sends.map((send) => [send.byte, send.times.length])).toEqual([
      [0xfa, 0],
      [0xf8, 256],
      [0xf8, 45],
    ]);
    expect(sends[1]!.times[0]).toBeCloseTo(10, 9);
    expect(sends[2]!.times.at(-1)).toBe(0);
    output.send([0xf8], connection.origin + 1);
    output.clear();
    output.send([0xfc]);
    await settle();
    expect(service.sent("send").slice(3)).toEqual([
      { action: "send", id: 7, byte: 0, times: [] },
      { action: "send", id: 7, byte: 0xfc, times: [] },
    ]);
  });

  test("a refused send closes the connection and later sends are skipped", async () => {
    const { service, adapter, connection, closes } = await opened();
    service.answer = (request) => (request.action === "send" ? new Error("null") : true);
    const output = connection.outputs.get(2)!;
    output.send([0xfa]);
    output.send([0xfc]);
    await settle();
    await settle();
    expect(adapter.get()).toBeNull();
    expect(closes).toEqual(["open", "onclose", "gone"]);
    expect(service.sent("send")).toHaveLength(1);
  });
});
