// The quiet square button that shows one icon; its label names it to screen readers and, unless a
// shorter title is given, on hover.
import type { JSX, Ref } from "preact";
import { Icon, type IconName } from "./icons";

type ButtonAttributes = Omit<JSX.ButtonHTMLAttributes<HTMLButtonElement>, "class" | "children" | "title" | "type" | "icon" | "label">;

export interface IconButtonProps extends ButtonAttributes {
  readonly icon: IconName;
  readonly label: string;
  readonly title?: string;
  /** Classes beside "icon-button": "quiet", "large", "turn". */
  readonly variant?: string;
  readonly buttonRef?: Ref<HTMLButtonElement>;
}

export function IconButton({ icon, label, title, variant, buttonRef, ...button }: IconButtonProps) {
  return (
    <button type="button" ref={buttonRef} class={variant ? `icon-button ${variant}` : "icon-button"} aria-label={label} title={title ?? label} {...button}>
      <Icon name={icon} />
    </button>
  );
}
