import { useRef } from "preact/hooks";

/** Slider moves as one undo step: the first input of a gesture records, the rest do not. */
export function useGestureRecord(): { input(): boolean; end(): void } {
  const recorded = useRef(false);
  return {
    input() {
      const first = !recorded.current;
      recorded.current = true;
      return first;
    },
    end() {
      recorded.current = false;
    },
  };
}
