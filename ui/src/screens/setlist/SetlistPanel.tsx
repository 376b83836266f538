// The setlist dialog's body over the application context.
import { useApp } from "../appContext";
import { SetlistDialog } from "./SetlistDialog";

export function SetlistPanel() {
  const app = useApp();
  return (
    <SetlistDialog
      texts={app.t}
      presets={app.presets}
      loaded={app.screen.song}
      pattern={app.pattern}
      setPresets={app.setPresets}
      remove={app.removePreset}
      select={app.select}
      stage={app.stage}
    />
  );
}
