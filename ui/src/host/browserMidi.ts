// The MIDI service's requests carried out in the page over the browser's own MIDI access, for a
// page without the desktop host. The session clock is the page's clock from the moment of opening.
import { clockByte, startByte, stopByte, type MidiCall, type MidiEvent, type MidiPort, type MidiRequest } from "./midiRequests";

const nameLength = 80;
// A pulse more than this late is dropped rather than sent in a burst.
const latePulse = 25;

interface Session {
  readonly id: number;
  readonly origin: number;
  readonly input: MIDIInput | null;
  readonly output: MIDIOutput | null;
  readonly events: (event: MidiEvent) => void;
  readonly sent: [number, number, number];
}

/** A message word for note-on, control and program change, clock, start and stop; else null. */
export function packMessage(data: ArrayLike<number>): number | null {
  const status = data[0] ?? 0;
  const kind = status & 0xf0;
  const length = kind === 0x90 || kind === 0xb0 ? 3 : kind === 0xc0 ? 2 : [clockByte, startByte, stopByte].includes(status) ? 1 : 0;
  if (length === 0 || data.length !== length) return null;
  const first = data[1] ?? 0;
  const second = data[2] ?? 0;
  if (first >= 0x80 || second >= 0x80) return null;
  return status * 65536 + first * 256 + second;
}

function portName(name: string | null, position: number): string {
  const printable = [...(name ?? "")].filter((c) => {
    const code = c.codePointAt(0) ?? 0;
    return code >= 32 && (code < 127 || code > 159);
  });
  return `${printable.slice(0, nameLength).join("").trim()} · ${position}`;
}

export function browserMidi(requestAccess: () => Promise<MIDIAccess>, now: () => number = () => performance.now()): MidiCall {
  let access: Promise<MIDIAccess> | null = null;
  let counter = 0;
  let inputs: { port: MidiPort; device: MIDIInput }[] = [];
  let outputs: { port: MidiPort; device: MIDIOutput }[] = [];
  let session: Session | null = null;
  const nextId = () => (counter = counter >= 0xffffffff ? 1 : counter + 1);

  const close = (ended: Session) => {
    if (session !== ended) return;
    session = null;
    if (ended.input) ended.input.onmidimessage = null;
    if (ended.output && ended.sent[0] > ended.sent[2]) ended.output.send([stopByte]);
    ended.events({ id: ended.id, closed: true, elapsed: 0, word: 0 });
  };

  const scan = async () => {
    const midi = await (access ??= requestAccess());
    const listed = <T extends MIDIPort>(devices: Iterable<T>) =>
      [...devices].map((device, index) => ({ device, index })).filter(({ device }) => device.state === "connected")
        .map(({ device, index }) => ({ port: { id: nextId(), name: portName(device.name, index + 1) }, device }));
    inputs = listed(midi.inputs.values());
    outputs = listed(midi.outputs.values());
    midi.onstatechange = (event) => {
      const port = (event as MIDIConnectionEvent).port;
      if (session && port?.state === "disconnected" && (port === session.input || port === session.output)) close(session);
    };
  };

  const send = (open: Session, byte: number, times: readonly number[]): boolean => {
    const output = open.output;
    if (!output) return false;
    // clear() is not in every browser's MIDI output yet.
    if (byte === 0 && times.length === 0) (output as MIDIOutput & { clear?: () => void }).clear?.();
    else if ((byte === startByte || byte === stopByte) && times.length === 0) {
      output.send([byte]);
      open.sent[byte === startByte ? 0 : 2] += 1;
    } else if (byte === clockByte && times.length > 0) {
      const at = now();
      for (const time of times) {
        if (!Number.isFinite(time) || time < 0) return false;
        if (open.origin + time < at - latePulse) continue;
        output.send([clockByte], open.origin + time);
        open.sent[1] += 1;
      }
    } else return false;
    return true;
  };

  const carryOut = async (request: MidiRequest, events: ((event: MidiEvent) => void) | null): Promise<unknown> => {
    switch (request.action) {
      case "ports":
        if (!session) await scan();
        return {
          inputs: inputs.map(({ port }) => port),
          outputs: outputs.map(({ port }) => port),
          active: session?.id ?? 0,
          sent: session?.output ? [...session.sent] : [0, 0, 0],
        };
      case "open": {
        const input = inputs.find(({ port }) => port.id === request.source)?.device ?? null;
        const output = outputs.find(({ port }) => port.id === request.target)?.device ?? null;
        if (session || !events || (request.source === 0 && request.target === 0)) throw new Error("open");
        if ((request.source && !input) || (request.target && !output)) throw new Error("open");
        await Promise.all([input?.open(), output?.open()]);
        const opened: Session = { id: nextId(), origin: now(), input, output, events, sent: [0, 0, 0] };
        if (input) {
          input.onmidimessage = (message) => {
            const word = message.data ? packMessage(message.data) : null;
            if (word !== null && session === opened) events({ id: opened.id, closed: false, elapsed: message.timeStamp - opened.origin, word });
          };
        }
        session = opened;
        return opened.id;
      }
      case "time":
        if (session?.id !== request.id) throw new Error("time");
        return now() - session.origin;
      case "send": {
        const open = session;
        if (open?.id !== request.id || !open.output) throw new Error("send");
        if (!send(open, request.byte, request.times)) {
          close(open);
          throw new Error("send");
        }
        return true;
      }
      case "close":
        if (session?.id === request.id) close(session);
        return true;
    }
  };

  let chain: Promise<unknown> = Promise.resolve();
  return (request, events) => {
    const answer = chain.then(() => carryOut(request, events));
    chain = answer.catch(() => undefined);
    return answer;
  };
}

/** The browser's MIDI access where it has one; null where it has none. */
export function browserMidiService(scope: Navigator | undefined = globalThis.navigator): MidiCall | null {
  if (!scope || typeof scope.requestMIDIAccess !== "function") return null;
  return browserMidi(() => scope.requestMIDIAccess({ sysex: false }));
}
