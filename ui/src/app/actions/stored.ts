// Settings and presets: a change becomes current only once it is stored.
import { storedPresetList } from "../../storage/presets";
import { insertEntry, removeEntry } from "../../storage/setlist";
import { storedSettingsChange } from "../../storage/settings";
import { action } from "../action";
import { warnUnlessStored } from "../storedWrites";

export const setSettings = action({
  name: "setSettings",
  does: "Lays the change over the settings and stores them; false (the old record stays) when storing failed.",
  perform: (app, change) => {
    const next = storedSettingsChange(app.state().settings, change);
    if (next !== null) app.dispatch({ type: "settings", settings: next });
    return warnUnlessStored(app, next !== null);
  },
});

// Long enough to see the notice, reach its button and press it.
const UNDO_NOTICE_MS = 6000;

export const removePreset = action({
  name: "removePreset",
  does: "Deletes the preset at an index at once, with a notice whose undo puts it back in its place.",
  perform: (app, index) => {
    const entry = app.state().presets[index];
    if (entry === undefined || !app.act.setPresets(removeEntry(app.state().presets, index))) return;
    const restore = () => {
      const now = app.state().presets;
      if (!now.some((preset) => preset.id === entry.id)) app.act.setPresets(insertEntry(now, index, entry));
    };
    app.act.notice(`× ${entry.name}`, UNDO_NOTICE_MS, { label: app.t().undo, run: restore });
  },
});

export const setPresets = action({
  name: "setPresets",
  does: "Stores the preset list; false (the old list stays) when storing failed.",
  perform: (app, list) => {
    const stored = storedPresetList(list);
    if (stored) app.dispatch({ type: "presets", presets: list });
    return warnUnlessStored(app, stored);
  },
});
