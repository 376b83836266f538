// Files made from the application's state and saved through the document export.
import { exportMidi, exportWav } from "../../files/patternExport";
import { action } from "../action";

export const exportClick = action({
  name: "exportClick",
  does: 'Saves `bars` bars of the current pattern as rendered audio ("click.wav") or as MIDI notes ("click.mid"); fails with the export\'s word.',
  perform: async (app, format, bars) => {
    const pattern = app.state().patterns.pattern;
    if (format === "midi") return app.effects.saveDocument("click.mid", new Blob([exportMidi(pattern, bars)], { type: "audio/midi" }));
    const wav = await exportWav(pattern, bars, null, { module: await app.effects.engine() });
    return app.effects.saveDocument("click.wav", new Blob([wav], { type: "audio/wav" }));
  },
});
