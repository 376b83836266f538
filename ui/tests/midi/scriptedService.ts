import type { MidiCall, MidiEvent, MidiRequest } from "../../src/host/midiRequests";

// The MIDI service's side, answering each request from a script; a fault is a rejection.
export class ScriptedService {
  requests: MidiRequest[] = [];
  events: ((event: MidiEvent) => void) | null = null;
  answer: (request: MidiRequest) => unknown = (request) => {
    switch (request.action) {
      case "open":
        return 7;
      case "time":
        return 1000;
      default:
        return true;
    }
  };
  readonly call: MidiCall = async (request, events) => {
    this.requests.push(request);
    if (events) this.events = events;
    const answer = this.answer(request);
    if (answer instanceof Error) throw answer;
    return answer;
  };
  sent(action: MidiRequest["action"]): MidiRequest[] {
    return this.requests.filter((request) => request.action === action);
  }
}

