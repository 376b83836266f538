// The real application screen, with a probe inside its context that keeps the context and every
// beat the screen received on window for the tests.
import { render } from "preact";
import { useEffect } from "preact/hooks";
import type { Beat } from "../../src/audio/beat";
import "../../src/screens/theme.css";
import "../../src/screens/frame/frame.css";
import "../../src/screens/metro/metro.css";
import type { AppContext } from "../../src/app/context";
import { Root } from "../../src/main/root";
import { useApp } from "../../src/screens/appContext";
import { installThemes } from "../../src/app/themeStyle";

declare global {
  interface Window {
    app: AppContext;
    screenBeats: Beat[];
  }
}

window.screenBeats = [];

function Probe() {
  const app = useApp();
  window.app = app;
  const beat = app.screen.beat;
  useEffect(() => {
    if (beat) window.screenBeats.push(beat);
  }, [beat]);
  return null;
}

installThemes(document);
const root = document.getElementById("app");
if (root)
  render(
    <Root>
      <Probe />
    </Root>,
    root,
  );
