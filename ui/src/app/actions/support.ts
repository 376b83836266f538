// Store ratings and support: the practice that may lead to a rating request, the settings' review
// switch, the support and feedback e-mails, sharing the product and the version shown.
import { PRODUCT_NAME } from "../../model/metronomeDesigns";
import { supportTexts } from "../../texts";
import { action } from "../action";
import { ExplainedFailure } from "../failure";

// Where the product lives on the web; a shared link says it came from the application.
const PRODUCT_ADDRESS = "https://veltano.app/";
const SHARED_LINK = `${PRODUCT_ADDRESS}?from=app`;

export const reviewPractice = action({
  name: "reviewPractice",
  does: "A practice session was stored: a calm moment after it may bring a store rating request.",
  perform: (app) => app.effects.review.activity("practice", 1, app.effects.attentive()),
});

export const reviewSwitch = action({
  name: "reviewSwitch",
  does: "Whether rating reminders are on; null where they are not offered (no store package, or their record cannot be read).",
  perform: async (app) => {
    const info = await app.effects.support.reviewInfo();
    if (!info?.available) return null;
    return app.effects.review.enabled().catch(() => null);
  },
});

export const setReviewEnabled = action({
  name: "setReviewEnabled",
  does: "Switches rating reminders on or off; fails when the choice cannot be stored.",
  perform: (app, on) => app.effects.review.setEnabled(on),
});

export const openSupport = action({
  name: "openSupport",
  does: 'Opens an e-mail to the support address, for help ("support") or with feedback ("feedback"); fails with unavailable where the system cannot.',
  perform: async (app, kind) => {
    // The words say what the user can do about it: set up a mail program.
    if (!(await app.effects.support.openSupport(kind))) throw new ExplainedFailure("unavailable", supportTexts(app.state().settings.lang).noMail);
  },
});

export const share = action({
  name: "share",
  does: "Shares the product's address through the system's share sheet, or copies it where there is none; false when the sheet was dismissed.",
  perform: (app) => app.effects.support.share(PRODUCT_NAME, SHARED_LINK),
});

export const installedVersion = action({
  name: "installedVersion",
  does: "The version shown: the store package's with its build, else the shell's, else none (the built-in one is shown).",
  perform: async (app) => {
    const info = await app.effects.support.reviewInfo();
    if (info?.version) return { version: info.version, build: info.build || null };
    return { version: await app.effects.support.shellVersion(), build: null };
  },
});
