#include "corvane-host/run/ModelFacts.h"

#include <algorithm>

#include "core/Text.h"
#include "platform/RegionalSettings.h"
#include "sim/ModelFile.h"

namespace corvane::host {

namespace {

std::string CaseLine(const std::string& casePath, int line) {
  return casePath + (line > 0 ? ":" + std::to_string(line) : "") + ": ";
}

const char* KindOf(sim::WellType type) {
  switch (type) {
    case sim::WellType::GasProducer:
      return "a gas producer";
    case sim::WellType::OilProducer:
      return "an oil producer";
    case sim::WellType::WaterInjector:
      return "a water injector";
    case sim::WellType::GasInjector:
      return "a gas injector";
    case sim::WellType::CondensateProducer:
      return "a condensate producer";
  }
  return "a well";
}

}  // namespace

ModelFacts ReadModelFacts(const Case& c, const std::string& casePath,
                          const std::string& modelPath) {
  ModelFacts facts;
  const sim::ModelFileOutcome loaded = sim::LoadModelFile(modelPath);
  if (!loaded.model) {
    // A model that cannot be had is the case line's error; one that says something wrong is
    // its own file's.
    facts.error = loaded.readable ? loaded.error : CaseLine(casePath, c.modelLine) + loaded.error;
    return facts;
  }
  const sim::ModelDefinition& model = *loaded.model;
  facts.startDay = model.historyEndDay;
  if (c.startDate != "Default") {
    // The case file's reader has made sure it is a date.
    const CalendarDate date = *PortableRegionalSettings().ReadDate(c.startDate);
    facts.startDay = sim::DayNumber(date.year, date.month, date.day);
    if (*facts.startDay < model.startDay) {
      facts.error = CaseLine(casePath, c.startDateLine) +
                    "\"start-date\" = " + InputExcerpt(c.startDate) +
                    " is before the start of the model's tanks, " + sim::DateText(model.startDay) +
                    " in " + InputExcerpt(modelPath);
      return facts;
    }
  }
  facts.read = true;
  std::vector<bool> warned(c.wells.size(), false);
  for (std::size_t i = 0; i < c.layers.size(); ++i) {
    const CaseLayer& layer = c.layers[i];
    std::string tank;
    const auto found =
        std::find_if(model.wells.begin(), model.wells.end(),
                     [&](const sim::WellDefinition& w) { return w.name == layer.mbalWell; });
    if (found != model.wells.end()) {
      const sim::WellDefinition& mbalWell = *found;
      if (layer.mbalLayer >= 1 && layer.mbalLayer <= static_cast<int>(mbalWell.layers.size())) {
        tank = model.tanks[mbalWell.layers[layer.mbalLayer - 1].tank].name;
      }
      // The link gives an injector's layer an injection table, which a producer cannot take,
      // and the other way round.
      const CaseWell& well = c.wells[layer.well];
      if (layer.modelIndex > 0 && sim::IsInjector(mbalWell.type) == well.producer &&
          !warned[layer.well]) {
        warned[layer.well] = true;
        facts.warnings.push_back(
            CaseLine(casePath, well.typeLine) + "warning: well " + InputExcerpt(well.name) +
            " is " + (well.producer ? "a producer" : "an injector") + ", but its layer " +
            InputExcerpt(LayerLabel(c, i)) + " draws on MBAL well \"" +
            InputExcerpt(mbalWell.name) + "\", " + KindOf(mbalWell.type) +
            "; the layer takes no rate (the type that fits is \"type = " +
            (well.producer ? "injector" : "producer") + "\")");
      }
    }
    facts.layerTanks.push_back(tank);
  }
  return facts;
}

}  // namespace corvane::host
