import { useLayoutEffect, useRef } from "preact/hooks";
import type { DialogName } from "../../app/context";
import { useApp } from "../appContext";
import { IconButton } from "./iconButton";
import { WithPanels } from "./panelsState";
import { NoticeContent } from "./notice";

const FOCUSABLE = "button:not([disabled]), [href], input:not([disabled]), select:not([disabled]), textarea:not([disabled]), [tabindex]:not([tabindex='-1'])";

/** A modal dialog: a backdrop click or Escape closes it; Tab stays inside. */
export function DialogHost({ name }: { name: DialogName }) {
  const app = useApp();
  const { t, screen } = app;
  const box = useRef<HTMLDivElement>(null);
  const title = t[name];

  useLayoutEffect(() => {
    box.current?.querySelector<HTMLElement>(FOCUSABLE)?.focus();
  }, [name]);

  const keydown = (event: KeyboardEvent) => {
    if (event.key !== "Tab" || !box.current) return;
    const items = [...box.current.querySelectorAll<HTMLElement>(FOCUSABLE)];
    const first = items[0];
    const last = items[items.length - 1];
    if (!first || !last) return;
    if (event.shiftKey && document.activeElement === first) {
      event.preventDefault();
      last.focus();
    } else if (!event.shiftKey && document.activeElement === last) {
      event.preventDefault();
      first.focus();
    }
  };

  return (
    <div class="backdrop" onClick={(event) => event.target === event.currentTarget && app.closeDialog()}>
      <div class="dialog" role="dialog" aria-modal="true" aria-labelledby="dialog-title" ref={box} onKeyDown={keydown}>
        {/* Held at the top of a scrolled dialog, so a notice shows where the user is looking. */}
        <div class="dialog-top">
          <div class="dialog-head">
            <h2 id="dialog-title">{title}</h2>
            <IconButton icon="close" label={t.close} onClick={() => app.closeDialog()} />
          </div>
          {screen.notice ? (
            <p class="dialog-alert" role="alert">
              <NoticeContent />
            </p>
          ) : null}
        </div>
        <div class="dialog-body">
          <WithPanels>
            {({ dialogBodies }) => {
              const Body = dialogBodies[name];
              return Body ? <Body /> : null;
            }}
          </WithPanels>
        </div>
      </div>
    </div>
  );
}
