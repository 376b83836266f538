// A state container outside the component tree: the current state, one way to change it, and
// listeners told after every change.

export interface Store<S, C> {
  state(): S;
  dispatch(change: C): void;
  /** Calls the listener after every change that produced a new state; returns the unsubscription. */
  subscribe(listener: (state: S, previous: S) => void): () => void;
}

export function createStore<S, C>(reducer: (state: S, change: C) => S, initial: S): Store<S, C> {
  let current = initial;
  const listeners = new Set<(state: S, previous: S) => void>();
  return {
    state: () => current,
    dispatch(change) {
      const previous = current;
      current = reducer(previous, change);
      if (current === previous) return;
      for (const listener of [...listeners]) listener(current, previous);
    },
    subscribe(listener) {
      listeners.add(listener);
      return () => listeners.delete(listener);
    },
  };
}
