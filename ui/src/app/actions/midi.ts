// The MIDI connection of the settings: the ports, connecting and disconnecting, and the pedal
// numbers. A connection becomes the listening room's MIDI access for as long as it is open.
import type { MidiConnection } from "../../host/midiAdapter";
import type { MidiPorts } from "../../host/midiRequests";
import { DEFAULT_PEDALS, validPedals, type Pedals } from "../../storage/settings";
import { action } from "../action";
import type { AppRuntime } from "../runtime";
import { playing } from "../screenState";

function attach(app: AppRuntime, connection: MidiConnection): void {
  app.studio.listening.attachMidi(connection, app.state().settings.pedals ?? DEFAULT_PEDALS);
}

export const midiPorts = action({
  name: "midiPorts",
  does: "Scans the MIDI ports; null where the page has no MIDI access or the scan failed.",
  perform: async (app): Promise<MidiPorts | null> => {
    const midi = app.effects.midi;
    if (!midi) return null;
    return midi.adapter.ports().catch(() => null);
  },
});

export const midiConnect = action({
  name: "midiConnect",
  does: "Opens a MIDI connection of an input and an output port (0 for none) and attaches it for practice; fails with the connection's word.",
  perform: async (app, source: number, target: number, kept: () => boolean) => {
    const midi = app.effects.midi;
    if (!midi) throw new Error("MIDI connection unavailable");
    const connection = await midi.adapter.open(source, target, () => {
      app.studio.listening.detachMidi();
      app.dispatch({ type: "midi", midi: null });
    });
    // Connected while the section went away, something started to play or the page was hidden.
    if (!kept() || playing(app.state().screen) || midi.hidden()) {
      midi.adapter.close();
      return;
    }
    attach(app, connection);
    app.dispatch({ type: "midi", midi: { source, target } });
  },
});

export const midiDisconnect = action({
  name: "midiDisconnect",
  does: "Closes the MIDI connection, or cancels one being opened.",
  perform: (app) => app.effects.midi?.adapter.close(),
});

export const setPedals = action({
  name: "setPedals",
  does: "Stores four different controller numbers 0–119 for the pedal actions and attaches the connection again with them.",
  perform: (app, pedals: Pedals) => {
    if (!validPedals(pedals) || !app.act.setSettings({ pedals })) return false;
    const connection = app.effects.midi?.adapter.get();
    if (connection) attach(app, connection);
    app.act.notice("MIDI ✓");
    return true;
  },
});
