// The instrument collection: a working copy of the design on a live preview, the three editions,
// finishes, weights and engraving, and the saved collection.
import { useRef, useState } from "preact/hooks";
import { defaultDesign, engravingText, METALS, MODELS, designModelAt, normaliseDesign, saveToCabinet, sameDesign, WEIGHTS, type Design } from "../../model/metronomeDesigns";
import { useApp } from "../appContext";
import { IconButton } from "../frame/iconButton";
import { Metronome } from "../metro/metronome";
import { EngravingField } from "./EngravingField";
import { modelFromQuery } from "../../model/designModelQuery";
import { removeModelQuery } from "./designModelQuery";
import { swipeStep, turnModel } from "./showcaseSwipe";
import "../dialogControls.css";
import "./collection.css";

const LIST_TEMPO = 120;

function startingDesign(current: Design | undefined): Design {
  const asked = modelFromQuery(window.location.search);
  if (asked === null) return current ?? defaultDesign(0);
  removeModelQuery();
  return defaultDesign(asked);
}

export function designLine(design: Design): string {
  const model = designModelAt(design.model);
  return `${model.finish} · ${METALS[design.metal]?.name ?? ""} · ${WEIGHTS[design.weight] ?? ""}`;
}

export function CollectionDialog() {
  const app = useApp();
  const { t, settings } = app;
  const [working, setWorking] = useState<Design>(() => startingDesign(settings.design));
  const [deleted, setDeleted] = useState<Design | null>(null);
  const press = useRef<{ x: number; y: number; pointer: number } | null>(null);
  const cabinet = settings.cabinet ?? [];
  const current = settings.design ?? defaultDesign(0);
  const model = designModelAt(working.model);

  // A new model takes its own finish and weight; the engraving stays.
  const chooseModel = (index: number) => setWorking((design) => ({ ...defaultDesign(index), text: design.text }));
  const turn = (step: number) => chooseModel(turnModel(working.model, step, MODELS.length));
  const use = (design: Design) => {
    const chosen = normaliseDesign(design.model, { ...design, text: engravingText(design.text) });
    // A refused store keeps the dialog open over the old design, with the error shown in it.
    if (!app.setSettings({ design: chosen, cabinet: saveToCabinet(cabinet, chosen) })) return;
    app.modal("");
    app.setView("pendulum");
  };
  const remove = (index: number) => {
    if (app.setSettings({ cabinet: cabinet.filter((_, k) => k !== index) })) setDeleted(cabinet[index] ?? null);
  };
  const restore = () => {
    if (deleted && app.setSettings({ cabinet: saveToCabinet(cabinet, deleted) })) setDeleted(null);
  };
  const previous = designModelAt(turnModel(working.model, -1, MODELS.length));
  const next = designModelAt(turnModel(working.model, 1, MODELS.length));

  return (
    <div class="collection">
      <div class="showcase">
        <IconButton icon="back" label={previous.name} variant="turn" onClick={() => turn(-1)} />
        <div
          class="showcase-stage"
          onPointerDown={(event) => {
            press.current = { x: event.clientX, y: event.clientY, pointer: event.pointerId };
          }}
          onPointerUp={(event) => {
            const start = press.current;
            press.current = null;
            if (!start || start.pointer !== event.pointerId) return;
            const step = swipeStep(event.clientX - start.x, event.clientY - start.y);
            if (step !== 0) turn(step);
          }}
          onPointerCancel={() => {
            press.current = null;
          }}
        >
          <Metronome preview design={working} />
        </div>
        <IconButton icon="back" label={next.name} variant="turn forward" onClick={() => turn(1)} />
      </div>
      <p class="showcase-name" aria-live="polite">
        <strong>{model.name}</strong> <span>{designLine(working)}</span>
      </p>

      <div class="editions" role="group" aria-label={t.instrument}>
        {MODELS.map((edition) => (
          <button type="button" key={edition.key} class="edition" aria-pressed={edition.index === working.model} onClick={() => chooseModel(edition.index)}>
            <strong>{edition.name}</strong>
            <span>{edition.finish}</span>
          </button>
        ))}
      </div>

      <div class="choice-row">
        <div class="choice-group" role="group" aria-labelledby="collection-finish">
          <span id="collection-finish" class="choice-title">
            {t.finish}
          </span>
          {METALS.map((metal, index) => (
            <button type="button" key={metal.name} class="swatch" data-metal={index} aria-pressed={working.metal === index} onClick={() => setWorking({ ...working, metal: index })}>
              <span class="swatch-dot" aria-hidden="true" />
              {metal.name}
            </button>
          ))}
        </div>
        <div class="choice-group" role="group" aria-labelledby="collection-weight">
          <span id="collection-weight" class="choice-title">
            {t.weight}
          </span>
          {WEIGHTS.map((weight, index) => (
            <button type="button" key={weight} class="swatch" data-weight={index} aria-pressed={working.weight === index} onClick={() => setWorking({ ...working, weight: index })}>
              <span class="weight-shape" aria-hidden="true" />
              {weight}
            </button>
          ))}
        </div>
      </div>

      <div class="engrave-row">
        <EngravingField label={t.engrave} value={working.text} onChange={(text) => setWorking({ ...working, text })} />
        <IconButton icon="undo" label={t.undo} variant="quiet" onClick={() => setWorking(defaultDesign(working.model))} />
        <button type="button" class="primary" onClick={() => use(working)}>
          {t.keep}
        </button>
      </div>

      <section class="cabinet" aria-labelledby="cabinet-title">
        <h3 id="cabinet-title">
          {t.cabinet} · {cabinet.length}
        </h3>
        {deleted ? (
          <button type="button" class="link" onClick={restore}>
            {t.undo}
          </button>
        ) : null}
        <ul>
          {cabinet.map((design, index) => {
            const name = design.text || designModelAt(design.model).name;
            return (
              <li key={`${index}-${design.model}-${design.metal}-${design.weight}-${design.text}`} class="cabinet-entry">
                <div class="cabinet-picture">
                  <Metronome preview design={design} still={LIST_TEMPO} />
                </div>
                <div class="cabinet-text">
                  <strong>{name}</strong>
                  <span>{designLine(design)}</span>
                </div>
                <button type="button" class="wear" aria-pressed={sameDesign(design, current)} aria-label={`${t.wear} · ${name}`} onClick={() => use(design)}>
                  {t.wear}
                </button>
                <IconButton
                  icon="close"
                  label={`${t.clear} · ${name}`}
                  title={t.clear}
                  variant="quiet"
                  onClick={() => remove(index)}
                />
              </li>
            );
          })}
        </ul>
      </section>
    </div>
  );
}
