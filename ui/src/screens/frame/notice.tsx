import { useApp } from "../appContext";

// Outside a dialog the notice is a toast; an open dialog shows it as its own alert.
export function NoticeToast() {
  const { screen } = useApp();
  return (
    <div class="toast-region" aria-live="polite">
      {screen.notice ? <p class="toast">{screen.notice}</p> : null}
    </div>
  );
}
