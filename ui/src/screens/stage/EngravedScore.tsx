// The stage's engraved score: the stored text drawn by the sheet-music renderer, the measure being
// played marked and kept in sight.
import { useEffect, useLayoutEffect, useRef, useState } from "preact/hooks";
import { getScore } from "../../storage/scores";
import { useApp } from "../appContext";
import type { Engraving } from "./scoreEngraver";
import "./engravedScore.css";

const RESIZE_SETTLE_MS = 130;
const MARK_SIDE = 4;
const MARK_ABOVE_BELOW = 8;
const SCROLL_AT = 0.28;
const SCROLL_LEFT = 12;

async function load(sheet: HTMLElement, key: string, width: number): Promise<Engraving> {
  const [text, { engravingText }, { engrave }] = await Promise.all([getScore(key), import("../../score/engravingText"), import("./scoreEngraver")]);
  return engrave(sheet, engravingText(text), width);
}

/** `measure`: the 0-based printed measure to mark, or null for none. */
export function EngravedScore({ scoreKey, measure }: { scoreKey: string; measure: number | null }) {
  const { t } = useApp();
  const view = useRef<HTMLDivElement>(null);
  const sheet = useRef<HTMLDivElement>(null);
  const mark = useRef<HTMLDivElement>(null);
  const [engraving, setEngraving] = useState<Engraving | null>(null);
  const [failed, setFailed] = useState(false);
  const [drawings, setDrawings] = useState(0);

  useEffect(() => {
    let current = true;
    setEngraving(null);
    setFailed(false);
    load(sheet.current!, scoreKey, view.current!.clientWidth)
      .then((done) => current && setEngraving(done))
      .catch((error: unknown) => {
        console.warn(error instanceof Error ? error.name : "Error", error instanceof Error ? error.message : String(error));
        if (current) setFailed(true);
      });
    return () => {
      current = false;
    };
  }, [scoreKey]);

  // Drawn again for a new width once resizing has settled.
  useEffect(() => {
    const box = view.current;
    if (!engraving || !box) return;
    let width = box.clientWidth;
    let timer: ReturnType<typeof setTimeout> | undefined;
    const observer = new ResizeObserver(() => {
      if (box.clientWidth === width) return;
      width = box.clientWidth;
      clearTimeout(timer);
      timer = setTimeout(() => {
        try {
          engraving.draw(width);
          setDrawings((n) => n + 1);
        } catch {
          setFailed(true);
        }
      }, RESIZE_SETTLE_MS);
    });
    observer.observe(box);
    return () => {
      observer.disconnect();
      clearTimeout(timer);
    };
  }, [engraving]);

  useLayoutEffect(() => {
    const element = mark.current;
    const box = view.current;
    if (!element || !box) return;
    const found = engraving && measure !== null ? engraving.measureBox(measure) : null;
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
  }, [engraving, drawings, measure]);

  return (
    <div class="score-view" ref={view} aria-busy={engraving === null && !failed}>
      {failed ? <p class="score-error" role="alert">{`${t.error} · MusicXML`}</p> : null}
      <div class="score-page">
        <div class="score-sheet" ref={sheet} />
        <div class="score-mark" ref={mark} hidden />
      </div>
    </div>
  );
}
