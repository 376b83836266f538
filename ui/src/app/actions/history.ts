// The History tab: its filters, and the visible sessions saved as a CSV table.
import { historyCsv, csvName, csvType } from "../../history/historyCsv";
import { historySelection } from "../../history/historySelection";
import { action } from "../action";

export const filterHistory = action({
  name: "filterHistory",
  does: "Changes a filter of the History tab: period, instrument, piece, selected day or page.",
  perform: (app, change) => app.dispatch(change),
});

export const exportCsv = action({
  name: "exportCsv",
  does: 'Saves the History tab\'s visible sessions as "report.csv"; fails with the export\'s word.',
  perform: (app) => {
    const { practice, historyFilter, presets } = app.state();
    const { visible } = historySelection(practice.history, historyFilter, presets.map((preset) => preset.id), new Date());
    return app.effects.saveDocument(csvName, new Blob([historyCsv(visible)], { type: csvType }));
  },
});
