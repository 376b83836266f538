// A component that shows a running time renders again every `ms` while `on`.
import { useEffect, useState } from "preact/hooks";

export function useTicking(on: boolean, ms: number): void {
  const [, setTick] = useState(0);
  useEffect(() => {
    if (!on) return;
    const timer = setInterval(() => setTick((tick) => tick + 1), ms);
    return () => clearInterval(timer);
  }, [on, ms]);
}
