// Files made from the application's state and saved through the document export, and the files
// the user brings back: backups, pattern files.
import { checkBackup } from "../../files/backupCheck";
import { readBackup } from "../../files/backupRead";
import { writeBackup } from "../../files/backupWrite";
import { maxExchangeFileBytes } from "../../files/fileLimits";
import { readPatternFile, writePatternFile } from "../../files/patternFile";
import { exportMidi, exportWav } from "../../files/patternExport";
import { ownClip } from "../../files/ownClicks";
import { playsOwnClick } from "../../model/packet";
import { action } from "../action";

/** Shown when a restore has merged everything. */
const restoredNotice = "✓";

export const exportClick = action({
  name: "exportClick",
  does: 'Saves `bars` bars of the current pattern as rendered audio ("click.wav") or as MIDI notes ("click.mid"); fails with the export\'s word.',
  perform: async (app, format, bars) => {
    const pattern = app.state().patterns.pattern;
    if (format === "midi") return app.effects.saveDocument("click.mid", new Blob([exportMidi(pattern, bars)], { type: "audio/midi" }));
    const module = await app.effects.engine();
    // An own click that cannot be loaded fails the export rather than leaving its track silent.
    const ownClick = pattern.sampleKey && playsOwnClick(pattern) ? await ownClip(module, pattern.sampleKey, 48000) : null;
    const wav = await exportWav(pattern, bars, null, { module, ownClick });
    return app.effects.saveDocument("click.wav", new Blob([wav], { type: "audio/wav" }));
  },
});

export const backup = action({
  name: "backup",
  does: 'Saves every practice record, the presets with their media and the looks as "backup.json", or gzip-compressed as "backup.json.gz" above 8 MiB.',
  perform: (app) =>
    app.act.guard(async () => {
      const { name, content } = await writeBackup(app.archive);
      await app.effects.saveDocument(name, content);
    }),
});

export const restore = action({
  name: "restore",
  does: "Merges a backup file into the history, presets and looks once every part of it has passed its checks; nothing changes on any failure.",
  perform: (app, file) =>
    app.act.guard(async () => {
      await app.archive.restore(await checkBackup(await readBackup(file)));
      app.act.notice(restoredNotice);
    }),
});

export const exportPattern = action({
  name: "exportPattern",
  does: 'Saves the current pattern with its own click and score as "pattern.veltano".',
  perform: (app) =>
    app.act.guard(async () => {
      const text = await writePatternFile(app.state().patterns.pattern);
      await app.effects.saveDocument("pattern.veltano", new Blob([text], { type: "application/json" }));
    }),
});

export const importPattern = action({
  name: "importPattern",
  does: "Replaces the current pattern, volume and mute included, with a pattern file's; a file above 15,000,000 bytes is refused unread.",
  perform: (app, file) =>
    app.act.guard(async () => {
      if (file.size > maxExchangeFileBytes) throw new Error("file");
      app.act.patch(await readPatternFile(await file.text()));
    }),
});
