// Settings and presets: a change becomes current only once it is stored.
import { storePresets } from "../../storage/presets";
import { storeSettings, type Settings } from "../../storage/settings";
import { action } from "../action";
import { storeOrWarn } from "../storedWrites";

export const setSettings = action({
  name: "setSettings",
  does: "Lays the change over the settings and stores them; false (the old record stays) when storing failed.",
  perform: (app, change) => {
    const next: Settings = { ...app.state().settings, ...change };
    if (!storeOrWarn(app, () => storeSettings(next))) return false;
    app.dispatch({ type: "settings", settings: next });
    return true;
  },
});

export const setPresets = action({
  name: "setPresets",
  does: "Stores the preset list; false (the old list stays) when storing failed.",
  perform: (app, list) => {
    if (!storeOrWarn(app, () => storePresets(list))) return false;
    app.dispatch({ type: "presets", presets: list });
    return true;
  },
});
