// The settings dialog's body over the application context.
import { useApp } from "../appContext";
import type { Layout } from "../metro/layouts";
import { DEFAULT_PEDALS } from "../../storage/settings";
import { midiTexts } from "../../texts";
import { SettingsDialog } from "./SettingsDialog";
import { outputPathLine } from "./versionLine";

export function SettingsPanel() {
  const app = useApp();
  const { studio, screen } = app;
  const playing = screen.run || screen.starting;
  // The audio path is shown only where a native player could have taken the run.
  const outputPath = playing && app.desktop ? outputPathLine(studio.native?.name ?? null, app.webRate()) : null;
  const setLayout = (layout: Layout) => {
    app.setView(layout);
    app.setTab("metro");
    app.closeDialog();
  };
  return (
    <SettingsDialog
      texts={app.t}
      settings={app.settings}
      setSettings={app.setSettings}
      openCollection={() => app.modal("boutique")}
      setLayout={setLayout}
      outputPath={outputPath}
      support={app}
      files={app}
      calibration={{
        measured: app.listening.measured,
        busy: playing || app.practice.pairing || app.practice.preparing,
        open: () => app.modal("cal"),
      }}
      midi={
        app.midi
          ? {
              midiTexts: midiTexts(app.settings.lang),
              link: app.listening.midi,
              playing,
              pedals: app.settings.pedals ?? DEFAULT_PEDALS,
              ports: app.midiPorts,
              connect: app.midiConnect,
              disconnect: app.midiDisconnect,
              setPedals: app.setPedals,
            }
          : null
      }
    />
  );
}
