// The end of the settings: the rating reminders switch where the store offers ratings, the support
// and feedback e-mails, sharing the product, and the version line.
import { useEffect, useState } from "preact/hooks";
import type { AppOperations, ShownVersion } from "../../app/context";
import type { Texts } from "../../texts";
import { SwitchField } from "../fields/switchField";
import { versionLine } from "./versionLine";

export type SupportActions = Pick<AppOperations, "reviewSwitch" | "setReviewEnabled" | "openSupport" | "share" | "installedVersion" | "guard">;

// How long the mark of a shared address stays.
const SHARED_MS = 2000;

export function SupportControls({ texts, actions }: { texts: Texts; actions: SupportActions }) {
  // null: not offered (no store package, or the record cannot be read).
  const [reviewOn, setReviewOn] = useState<boolean | null>(null);
  const [version, setVersion] = useState<ShownVersion | null>(null);
  const [shared, setShared] = useState(false);

  useEffect(() => {
    let mounted = true;
    void actions.reviewSwitch().then((on) => mounted && setReviewOn(on));
    void actions.installedVersion().then((shown) => mounted && setVersion(shown));
    return () => {
      mounted = false;
    };
  }, []);

  useEffect(() => {
    if (!shared) return;
    const timer = setTimeout(() => setShared(false), SHARED_MS);
    return () => clearTimeout(timer);
  }, [shared]);

  const toggleReview = (box: HTMLInputElement) =>
    actions.guard(async () => {
      try {
        await actions.setReviewEnabled(!reviewOn);
      } finally {
        const now = await actions.reviewSwitch();
        // A refused change leaves the same value, which would not redraw the box.
        box.checked = now === true;
        setReviewOn(now);
      }
    });

  return (
    <>
      {reviewOn !== null && (
        <SwitchField label={texts.review} checked={reviewOn} onChange={(_on, box) => void toggleReview(box)} />
      )}
      <div class="settings-support">
        <button type="button" onClick={() => void actions.guard(() => actions.openSupport("feedback"))}>
          {texts.feedback}
        </button>
        <button type="button" onClick={() => void actions.guard(() => actions.openSupport("support"))}>
          {texts.support}
        </button>
        <button type="button" onClick={() => void actions.guard(async () => setShared(await actions.share()))}>
          {texts.share}
        </button>
        <span class="settings-shared" role="status">
          {shared ? "✓" : ""}
        </span>
      </div>
      <p class="settings-version">{version && versionLine(version.version, version.build)}</p>
    </>
  );
}
