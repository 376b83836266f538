// The stage's engraved score: the stored text drawn by the sheet-music renderer, the measure being
// played marked and kept in sight. A long score is drawn a window of measures at a time.
import { useEffect, useLayoutEffect, useRef, useState } from "preact/hooks";
import type { XmlElement } from "../../score/xmlTree";
import { getScore } from "../../storage/scores";
import { useApp } from "../appContext";
import type { Engraving } from "./scoreEngraver";
import "./engravedScore.css";

const RESIZE_SETTLE_MS = 130;
const MARK_SIDE = 4;
const MARK_ABOVE_BELOW = 8;
const SCROLL_AT = 0.28;
const SCROLL_LEFT = 12;

// The parser and the renderer load with the first score shown.
const engravingModule = () => import("../../score/engravingText");

interface Source {
  readonly root: XmlElement;
  readonly count: number;
  readonly windows: Awaited<ReturnType<typeof engravingModule>>;
}

interface Drawn {
  readonly engraving: Engraving;
  /** The window's first measure. */
  readonly from: number;
}

function warn(error: unknown) {
  console.warn(error instanceof Error ? error.name : "Error", error instanceof Error ? error.message : String(error));
}

/** `measure`: the 0-based printed measure to mark, or null for none. */
export function EngravedScore({ scoreKey, measure }: { scoreKey: string; measure: number | null }) {
  const { t } = useApp();
  const view = useRef<HTMLDivElement>(null);
  const sheet = useRef<HTMLDivElement>(null);
  const mark = useRef<HTMLDivElement>(null);
  const [source, setSource] = useState<Source | null>(null);
  const [from, setFrom] = useState(0);
  const [drawn, setDrawn] = useState<Drawn | null>(null);
  const [failed, setFailed] = useState(false);
  const [drawings, setDrawings] = useState(0);

  useEffect(() => {
    let current = true;
    setSource(null);
    setDrawn(null);
    setFailed(false);
    setFrom(0);
    Promise.all([getScore(scoreKey), engravingModule()])
      .then(([text, windows]) => {
        const root = windows.engravingSource(text);
        if (current) setSource({ root, count: windows.measureCount(root), windows });
      })
      .catch((error: unknown) => {
        warn(error);
        if (current) setFailed(true);
      });
    return () => {
      current = false;
    };
  }, [scoreKey]);

  // A new window opens when the playing measure leaves the drawn one.
  useLayoutEffect(() => {
    if (!source || measure === null) return;
    setFrom((shown) => source.windows.windowStart(measure, source.count, shown));
  }, [source, measure]);

  useEffect(() => {
    if (!source) return;
    let current = true;
    import("./scoreEngraver")
      .then(({ engrave }) =>
        engrave(sheet.current!, source.windows.engravingText(source.root, from), view.current!.clientWidth, () => current),
      )
      .then((engraving) => engraving && current && setDrawn({ engraving, from }))
      .catch((error: unknown) => {
        warn(error);
        if (current) setFailed(true);
      });
    return () => {
      current = false;
    };
  }, [source, from]);

  // Drawn again for a new width once resizing has settled.
  useEffect(() => {
    const box = view.current;
    if (!drawn || !box) return;
    let width = box.clientWidth;
    let timer: ReturnType<typeof setTimeout> | undefined;
    const observer = new ResizeObserver(() => {
      if (box.clientWidth === width) return;
      width = box.clientWidth;
      clearTimeout(timer);
      timer = setTimeout(() => {
        try {
          drawn.engraving.draw(width);
          setDrawings((n) => n + 1);
        } catch (error) {
          warn(error);
          setFailed(true);
        }
      }, RESIZE_SETTLE_MS);
    });
    observer.observe(box);
    return () => {
      observer.disconnect();
      clearTimeout(timer);
    };
  }, [drawn]);

  useLayoutEffect(() => {
    const element = mark.current;
    const box = view.current;
    if (!element || !box) return;
    const found = drawn && measure !== null && measure >= drawn.from ? drawn.engraving.measureBox(measure - drawn.from) : null;
    element.hidden = found === null;
    if (!found) return;
    const left = found.left - MARK_SIDE;
    const top = found.top - MARK_ABOVE_BELOW;
    const width = found.right - found.left + 2 * MARK_SIDE;
    const height = found.bottom - found.top + 2 * MARK_ABOVE_BELOW;
    Object.assign(element.style, { left: `${left}px`, top: `${top}px`, width: `${width}px`, height: `${height}px` });
    element.dataset["measure"] = String(measure! + 1);
    const outside =
      top < box.scrollTop || top + height > box.scrollTop + box.clientHeight || left < box.scrollLeft || left + width > box.scrollLeft + box.clientWidth;
    if (outside) box.scrollTo({ top: top - SCROLL_AT * Math.max(0, box.clientHeight - height), left: left - SCROLL_LEFT });
  }, [drawn, drawings, measure]);

  return (
    <div class="score-view" ref={view} aria-busy={drawn === null && !failed}>
      {failed ? <p class="score-error" role="alert">{`${t.error} · MusicXML`}</p> : null}
      <div class="score-page">
        <div class="score-sheet" ref={sheet} />
        <div class="score-mark" ref={mark} hidden />
      </div>
    </div>
  );
}
