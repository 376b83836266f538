// The root component: the application's state rendered as the frame and its screens, inside the
// context they read.
import type { ComponentChildren } from "preact";
import { useLayoutEffect, useMemo } from "preact/hooks";
import { AppContextValue } from "../screens/appContext";
import { DialogHost } from "../screens/frame/dialogHost";
import { FloatingStop, Header } from "../screens/frame/header";
import { NoticeToast } from "../screens/frame/notice";
import { TabPanel } from "../screens/frame/tabPanel";
import { MetroTab } from "../screens/metro/metroTab";
import { createApplication } from "../app/application";
import { browserSetup } from "./browserSetup";
import { connectPage } from "./pageConnection";
import { useAppState } from "../app/useAppState";

/** `children` render inside the context, beside the screens. */
export function Root({ children }: { children?: ComponentChildren }) {
  const app = useMemo(() => createApplication(browserSetup()), []);
  const state = useAppState(app);
  const context = useMemo(() => app.context(state), [state]);
  useLayoutEffect(() => connectPage(app, window, document), []);

  const { screen, practice } = state;
  const chrome = screen.view !== "stage" && screen.view !== "recital" && !practice.routine;
  return (
    <AppContextValue.Provider value={context}>
      <div class="app" data-view={screen.view} data-mini={screen.mini ? "" : undefined}>
        {chrome ? <Header /> : null}
        <main class="app-main" id="main">
          {screen.tab === "metro" ? <MetroTab /> : <TabPanel tab={screen.tab} />}
        </main>
        {/* The metronome and practice tabs have a stop of their own. */}
        {screen.run && screen.tab !== "metro" && screen.tab !== "practice" ? <FloatingStop /> : null}
        {screen.dialog ? <DialogHost name={screen.dialog} /> : <NoticeToast />}
        {children}
      </div>
    </AppContextValue.Provider>
  );
}
