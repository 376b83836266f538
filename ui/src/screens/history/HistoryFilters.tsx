// The filters at the top of the History tab: instrument, period, piece when presets exist, and a
// date for all dates.
import type { HistoryFilter, Period } from "../../history/historyFilter";
import { INSTRUMENTS, type Instrument } from "../../model/instruments";
import { useApp } from "../appContext";
import { ChoiceField } from "../fields/choiceField";

export function HistoryFilters({ filter }: { filter: HistoryFilter }) {
  const app = useApp();
  const { t, presets } = app;
  const piece = presets.some((preset) => preset.id === filter.piece) ? filter.piece : "";
  return (
    <div class="practice-fields history-filters">
      <ChoiceField<Instrument | "*">
        label={t.instrument}
        value={filter.instrument}
        choices={[{ value: "*", label: t.anyInstrument }, ...INSTRUMENTS.map((instrument) => ({ value: instrument, label: instrument }))]}
        onChoose={(instrument) => app.filterHistory({ type: "historyInstrument", instrument })}
      />
      <ChoiceField<Period>
        label={t.time}
        value={filter.period}
        choices={[
          { value: 7, label: t.week },
          { value: 30, label: t.month },
          { value: 0, label: t.allHistory },
        ]}
        onChoose={(period) => app.filterHistory({ type: "historyPeriod", period })}
      />
      {presets.length > 0 ? (
        <ChoiceField<string>
          label={t.preset}
          value={piece}
          choices={[{ value: "", label: t.anySong }, ...presets.map((preset) => ({ value: preset.id, label: preset.name }))]}
          onChoose={(piece) => app.filterHistory({ type: "historyPiece", piece })}
        />
      ) : null}
      {filter.period === 0 ? (
        <div class="field history-date">
          <label>
            <span>{t.allHistory}</span>
            <input type="date" value={filter.day} onChange={(event) => app.filterHistory({ type: "historyDay", day: event.currentTarget.value })} />
          </label>
          <button type="button" class="button" disabled={filter.day === ""} onClick={() => app.filterHistory({ type: "historyDay", day: "" })}>
            {t.clear}
          </button>
        </div>
      ) : null}
    </div>
  );
}
