// The listening room follows the settings: the instrument analysed and whether headphones are worn.
import type { AppRuntime } from "./runtime";

export function followListening(app: AppRuntime): () => void {
  const room = app.studio.listening;
  const apply = () => {
    const { headphones, instrument } = app.state().settings;
    room.headphones = headphones;
    room.selectInstrument(instrument);
  };
  apply();
  return app.subscribe(apply);
}
