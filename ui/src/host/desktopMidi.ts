// The MIDI service of the desktop host, through its "instrument_midi" command.
import type { DesktopBridge } from "./desktopBridge";
import type { MidiCall, MidiEvent } from "./midiRequests";

export function desktopMidi(bridge: DesktopBridge): MidiCall {
  return (request, events) =>
    bridge.invoke("instrument_midi", {
      request,
      events: events ? bridge.channel((message) => events(message as MidiEvent)) : null,
    });
}
