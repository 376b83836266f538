// Screenshot page (served by the dev server only): every model in every metal and weight, and the
// palette of every theme.
import { render } from "preact";
import "../../src/screens/theme.css";
import { CasePicture, DRAWING, ENGRAVING_INK, Engraving, MetalDefs, Pendulum, SCALE } from "../../src/screens/cases";
import { METALS, MODELS, WEIGHTS, type Design } from "../../src/model/metronomeDesigns";
import { palette, ROLES, THEMES } from "../../src/model/themes";
import { applyTheme, installThemes } from "../../src/app/themeStyle";

// Stand-in for the main screen's scale so the pictures can be judged whole.
const POINTS = [[10, 160], [40, 228], [100, 476], [200, 727], [400, 840]] as const;
function heightOf(bpm: number): number {
  for (let i = 1; i < POINTS.length; i++) {
    const [b0, y0] = POINTS[i - 1]!;
    const [b1, y1] = POINTS[i]!;
    if (bpm <= b1) return y0 + ((bpm - b0) / (b1 - b0)) * (y1 - y0);
  }
  return 840;
}
const MARKS = [10, 20, 30, ...range(40, 100, 4), ...range(105, 200, 5), ...range(225, 400, 25)];
const NUMBERED = new Set([10, 40, 60, 80, 100, 120, 140, 160, 180, 200, 300, 400]);
function range(from: number, to: number, step: number): number[] {
  const values: number[] = [];
  for (let value = from; value <= to; value += step) values.push(value);
  return values;
}

function Scale() {
  return (
    <g font-family="Georgia, serif" fill="#3b2a12" text-anchor="middle">
      {MARKS.map((bpm) => {
        const y = heightOf(bpm);
        const long = NUMBERED.has(bpm);
        const half = SCALE.halfWidthTop + ((SCALE.halfWidthBottom - SCALE.halfWidthTop) * (y - SCALE.top)) / (SCALE.bottom - SCALE.top);
        return (
          <g key={bpm}>
            <line x1={512 - half + 12} x2={512 - half + (long ? 34 : 22)} y1={y} y2={y} stroke="#3b2a12" stroke-width={long ? 2.4 : 1.4} />
            <line x1={512 + half - 12} x2={512 + half - (long ? 34 : 22)} y1={y} y2={y} stroke="#3b2a12" stroke-width={long ? 2.4 : 1.4} />
            {long ? (
              <text x={512} y={y} font-size={22} dominant-baseline="central">
                {bpm}
              </text>
            ) : null}
          </g>
        );
      })}
    </g>
  );
}

function Metronome({ design, angle, bpm, width }: { design: Design; angle: number; bpm: number; width: number }) {
  const model = MODELS[design.model] ?? MODELS[0];
  return (
    <svg viewBox={`0 0 ${DRAWING.width} ${DRAWING.height}`} width={width} height={(width * DRAWING.height) / DRAWING.width} role="img" aria-label={model.name}>
      <MetalDefs />
      <CasePicture model={model.key} metal={design.metal} />
      <Scale />
      <Engraving text={design.text} ink={ENGRAVING_INK[model.key]} />
      <Pendulum angle={angle} weightY={heightOf(bpm)} metal={design.metal} weight={design.weight} />
    </svg>
  );
}

function Hero() {
  const engravings = ["", "Für Clara", "소나타"];
  return (
    <section class="hero">
      {MODELS.map((model, index) => (
        <figure key={model.key}>
          <Metronome design={{ model: model.index, metal: model.metal, weight: model.weight, text: engravings[index] ?? "" }} angle={[-14, 0, 16][index] ?? 0} bpm={[72, 120, 160][index] ?? 120} width={420} />
          <figcaption>
            <strong>{model.name}</strong> · {model.finish} · {METALS[model.metal]?.name} · {WEIGHTS[model.weight]}
          </figcaption>
        </figure>
      ))}
    </section>
  );
}

function Grid() {
  return (
    <section class="grid">
      {MODELS.map((model) => (
        <div class="row" key={model.key}>
          {METALS.map((metal, metalIndex) =>
            WEIGHTS.map((weight, weightIndex) => (
              <figure key={`${metal.name}-${weight}`}>
                <Metronome design={{ model: model.index, metal: metalIndex, weight: weightIndex, text: "" }} angle={16} bpm={96} width={176} />
                <figcaption>
                  {model.name} · {metal.name} · {weight}
                </figcaption>
              </figure>
            )),
          )}
        </div>
      ))}
    </section>
  );
}

function Palettes() {
  return (
    <section class="palettes">
      {THEMES.map((theme) => {
        const colours = palette(theme);
        return (
          <article key={theme} data-palette={theme} style={{ background: colours.bg, color: colours.text, borderColor: colours.line }}>
            <div class="card" style={{ background: colours.card, borderColor: colours.line }}>
              <h2 style={{ color: colours.ink }}>{theme}</h2>
              <p class="tempo" style={{ color: colours.ink }}>
                120 <span style={{ color: colours.muted }}>BPM</span>
              </p>
              <p style={{ color: colours.muted }}>Andante · 4/4</p>
              <div class="dial" style={{ background: colours.pale, borderColor: colours.warm }}>
                <span style={{ background: colours.warm }} />
              </div>
            </div>
            <ul>
              {ROLES.map((role) => (
                <li key={role}>
                  <i style={{ background: colours[role], borderColor: colours.line }} />
                  {role}
                </li>
              ))}
            </ul>
          </article>
        );
      })}
    </section>
  );
}

const style = document.createElement("style");
style.textContent = `
body { margin: 0; padding: 40px 48px; font-family: var(--font-body); background: var(--bg); color: var(--text); }
h1 { font-family: var(--font-serif); font-weight: 500; color: var(--ink); font-size: 44px; margin: 0 0 24px; }
figure { margin: 0; display: flex; flex-direction: column; align-items: center; }
figcaption { font-size: 12px; color: var(--muted); margin-top: 6px; white-space: nowrap; }
.solo { display: flex; justify-content: center; }
.hero { display: flex; gap: 56px; justify-content: center; padding: 24px; background: var(--pale); border-radius: 24px; }
.hero figcaption { font-size: 17px; }
.hero strong { font-family: var(--font-serif); font-size: 22px; color: var(--ink); font-weight: 500; }
.grid { margin-top: 32px; display: flex; flex-direction: column; gap: 18px; }
.row { display: flex; gap: 14px; justify-content: center; }
.palettes { margin-top: 40px; display: grid; grid-template-columns: repeat(7, 1fr); gap: 14px; }
.palettes article { border: 1px solid; border-radius: 18px; padding: 12px; }
.palettes .card { border: 1px solid; border-radius: 14px; padding: 10px 12px; }
.palettes h2 { font-family: var(--font-serif); font-weight: 500; margin: 0; font-size: 22px; }
.palettes .tempo { font-family: var(--font-tempo); font-size: 38px; margin: 2px 0 0; }
.palettes .tempo span { font-family: var(--font-body); font-size: 13px; letter-spacing: 0.08em; }
.palettes p { margin: 0; font-size: 13px; }
.palettes .dial { height: 8px; border-radius: 4px; margin-top: 8px; position: relative; }
.palettes .dial span { position: absolute; left: 0; top: 0; bottom: 0; width: 45%; border-radius: 4px; }
.palettes ul { list-style: none; padding: 0; margin: 10px 0 0; display: grid; grid-template-columns: 1fr 1fr; gap: 3px 6px; font-size: 11px; }
.palettes li { display: flex; align-items: center; gap: 5px; }
.palettes i { width: 14px; height: 14px; border-radius: 4px; border: 1px solid; display: inline-block; }
`;
document.head.append(style);
installThemes(document);
applyTheme(document, new URLSearchParams(location.search).get("theme") ?? "Ivory");

// ?solo=<model index> shows one engraved metronome at full-screen size, for close-ups.
const solo = new URLSearchParams(location.search).get("solo");
const root = document.getElementById("gallery");
if (root && solo !== null) {
  const model = MODELS[Number(solo)] ?? MODELS[0];
  render(
    <main class="solo">
      <Metronome design={{ model: model.index, metal: model.metal, weight: model.weight, text: ["", "Für Clara", "소나타"][model.index] ?? "" }} angle={-9} bpm={108} width={900} />
    </main>,
    root,
  );
} else if (root) {
  render(
    <main>
      <h1>Instrument collection</h1>
      <Hero />
      <Grid />
      <Palettes />
    </main>,
    root,
  );
}
