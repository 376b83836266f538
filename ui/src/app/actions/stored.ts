// Settings and presets: a change becomes current only once it is stored.
import { storedPresetList } from "../../storage/presets";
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

export const setPresets = action({
  name: "setPresets",
  does: "Stores the preset list; false (the old list stays) when storing failed.",
  perform: (app, list) => {
    const stored = storedPresetList(list);
    if (stored) app.dispatch({ type: "presets", presets: list });
    return warnUnlessStored(app, stored);
  },
});
