import { useApp } from "../appContext";

/** The notice's text and, when it offers one, its button. */
export function NoticeContent() {
  const app = useApp();
  const { screen } = app;
  return (
    <>
      {screen.notice}
      {screen.noticeOffer ? (
        <button type="button" class="notice-offer" onClick={() => app.takeNoticeOffer()}>
          {screen.noticeOffer}
        </button>
      ) : null}
    </>
  );
}

// Outside a dialog the notice is a toast; an open dialog shows it as its own alert.
export function NoticeToast() {
  const { screen } = useApp();
  return (
    <div class="toast-region" aria-live="polite">
      {screen.notice ? (
        <p class="toast">
          <NoticeContent />
        </p>
      ) : null}
    </div>
  );
}
