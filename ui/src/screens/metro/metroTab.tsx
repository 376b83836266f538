// The metronome tab: the pendulum, digital and pro ("Studio") layouts, the stage, and the
// full-screen and mini layout.
import { useLayoutEffect, useRef } from "preact/hooks";
import { tempoMarking } from "../../model/pattern";
import type { View } from "../../app/context";
import { useApp } from "../appContext";
import { IconButton } from "../frame/iconButton";
import { WithPanels } from "../frame/panelsState";
import { BarCounter, SoundBar, TapPad, TransportRow } from "./controls";
import { Dial } from "./dialView";
import { Lamps } from "./lamps";
import { ListenFeedback, MicSwitch } from "./listenControls";
import { SWITCHED_LAYOUTS } from "./layouts";
import { Metronome } from "./metronome";
import { Readout } from "./readout";
import { RecitalLayout, recitalFocus } from "./recital";
import { StageLayout } from "./stage";
import { TempoField } from "./tempoField";

export function MetroTab() {
  const app = useApp();
  const { screen, pattern } = app;
  if (screen.view === "recital") return <RecitalLayout />;
  if (screen.view === "stage") return screen.mini && pattern.score === null ? <RecitalLayout /> : <StageLayout />;
  return <ScreenLayout />;
}

function ViewSwitch() {
  const app = useApp();
  const { t, screen } = app;
  return (
    <div class="view-switch" role="group" aria-label={t.metro}>
      {SWITCHED_LAYOUTS.map((view) => (
        <button type="button" key={view} aria-pressed={screen.view === view} onClick={() => app.setView(view)}>
          {t[view]}
        </button>
      ))}
    </div>
  );
}

// The dial's figure sits in the ring's face; the steps below it.
function DialFigure() {
  const app = useApp();
  const tempo = app.shownTempo;
  return (
    <div class="dial-figure">
      <span class="readout-unit">BPM</span>
      <TempoField />
      <span class="readout-marking">{tempoMarking(tempo)}</span>
    </div>
  );
}

function DialSteps() {
  const app = useApp();
  return (
    <div class="dial-steps">
      <button type="button" class="chip" onClick={() => app.slower()}>
        −1 BPM
      </button>
      <button type="button" class="chip" onClick={() => app.faster()}>
        +1 BPM
      </button>
    </div>
  );
}

function ScreenLayout() {
  const app = useApp();
  const { screen, t } = app;
  const enlarge = useRef<HTMLButtonElement>(null);
  const digital = screen.view === "digital";
  const tapPad = (screen.run || screen.starting) && !app.practice.calibrating;

  // Coming back from full screen puts focus on the button that entered it.
  useLayoutEffect(() => {
    if (!recitalFocus.returning) return;
    recitalFocus.returning = false;
    enlarge.current?.focus();
  }, []);

  return (
    <div class={`metro-layout layout-${screen.view}`}>
      <section class="scene" aria-label={t.metro}>
        <div class="scene-tools">
          <ViewSwitch />
          <div class="scene-actions">
            {/* Running, the collection's button keeps its place hidden: the others stay put. */}
            <IconButton
              icon="jewel"
              label={t.boutique}
              data-idle={screen.run ? "" : undefined}
              inert={screen.run}
              aria-hidden={screen.run ? "true" : undefined}
              onClick={() => app.modal("boutique")}
            />
            <MicSwitch />
            <IconButton icon="stage" label={t.stage} onClick={() => app.setView("stage")} />
            <IconButton icon="expand" label={t.recital} buttonRef={enlarge} data-enlarge="" onClick={() => app.enterFull()} />
          </div>
        </div>
        <div class="scene-figure">
          {digital ? (
            <div class="dial-frame">
              <Dial />
              <DialFigure />
            </div>
          ) : (
            <Metronome />
          )}
        </div>
        <BarCounter />
        <ListenFeedback />
      </section>
      <section class="controls" aria-label={t.start}>
        <Lamps />
        {digital ? <DialSteps /> : <Readout />}
        <TransportRow />
        <TapPad shown={tapPad} />
        <SoundBar />
      </section>
      {screen.view === "pro" ? (
        <section class="card editor-card" aria-label={t.editor}>
          <WithPanels>
            {({ editorCard }) => (editorCard.current ? <editorCard.current /> : null)}
          </WithPanels>
        </section>
      ) : null}
    </div>
  );
}
