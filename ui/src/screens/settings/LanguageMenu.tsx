// The language menu, drawn by the page: a native menu's open list is drawn by the toolkit with the
// system's fonts, which may hold no Japanese, Chinese or Thai, while here every name is set in its
// own language with the shipped faces.
import { useId, useLayoutEffect, useRef, useState } from "preact/hooks";
import { LANGUAGES, type LanguageCode } from "../../texts";

export interface LanguageMenuProps {
  readonly label: string;
  readonly value: LanguageCode;
  /** A refused choice leaves `value`, which the menu goes on showing. */
  readonly onChoose: (code: LanguageCode) => void;
}

const LAST = LANGUAGES.length - 1;

// The next language after `from` (wrapping) whose name starts with the typed letter.
function typedAhead(letter: string, from: number): number {
  const wanted = letter.toLocaleLowerCase();
  for (let step = 1; step <= LANGUAGES.length; step += 1) {
    const index = (from + step) % LANGUAGES.length;
    if (LANGUAGES[index]!.name.toLocaleLowerCase().startsWith(wanted)) return index;
  }
  return from;
}

export function LanguageMenu({ label, value, onChoose }: LanguageMenuProps) {
  const id = useId();
  const [active, setActive] = useState<number | null>(null);
  const button = useRef<HTMLButtonElement>(null);
  const list = useRef<HTMLUListElement>(null);
  const chosen = Math.max(0, LANGUAGES.findIndex((language) => language.code === value));
  const open = active !== null;

  useLayoutEffect(() => {
    if (active === null) return;
    list.current?.focus();
    list.current?.children[active]?.scrollIntoView?.({ block: "nearest" });
  }, [active]);

  const close = (refocus: boolean) => {
    setActive(null);
    if (refocus) button.current?.focus();
  };
  const choose = (index: number) => {
    onChoose(LANGUAGES[index]!.code);
    close(true);
  };
  const keydown = (event: KeyboardEvent) => {
    if (active === null) return;
    const moves: Record<string, number> = { ArrowDown: Math.min(LAST, active + 1), ArrowUp: Math.max(0, active - 1), Home: 0, End: LAST };
    // Tab closes the list and goes on to the next control as usual.
    if (event.key === "Tab") return close(false);
    if (event.key in moves) setActive(moves[event.key]!);
    else if (event.key === "Enter" || event.key === " ") choose(active);
    else if (event.key === "Escape") close(true);
    else if (event.key.length === 1 && !event.ctrlKey && !event.metaKey && !event.altKey) setActive(typedAhead(event.key, active));
    else return;
    // Handled here: Escape must not also close the dialog, nor Space start the click.
    event.preventDefault();
    event.stopPropagation();
  };

  return (
    <div
      class="settings-field language-menu"
      onFocusOut={(event) => {
        if (open && !event.currentTarget.contains(event.relatedTarget as Node | null)) close(false);
      }}
    >
      <span id={`${id}-label`}>{label}</span>
      <button
        type="button"
        id={`${id}-button`}
        ref={button}
        class="language-current"
        lang={LANGUAGES[chosen]!.code}
        aria-haspopup="listbox"
        aria-expanded={open}
        aria-labelledby={`${id}-label ${id}-button`}
        onClick={() => (open ? close(true) : setActive(chosen))}
        onKeyDown={(event) => {
          if (event.key !== "ArrowDown" && event.key !== "ArrowUp") return;
          event.preventDefault();
          setActive(chosen);
        }}
      >
        {LANGUAGES[chosen]!.name}
      </button>
      {open ? (
        <ul
          ref={list}
          class="language-list"
          role="listbox"
          tabIndex={-1}
          aria-labelledby={`${id}-label`}
          aria-activedescendant={`${id}-${active}`}
          onKeyDown={keydown}
        >
          {LANGUAGES.map((language, index) => (
            <li
              key={language.code}
              id={`${id}-${index}`}
              role="option"
              lang={language.code}
              aria-selected={index === chosen}
              data-active={index === active ? "" : undefined}
              onClick={() => choose(index)}
            >
              {language.name}
            </li>
          ))}
        </ul>
      ) : null}
    </div>
  );
}
