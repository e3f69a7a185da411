#include "mbal/TankProbe.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "core/RuntimeError.h"
#include "mbal/Connection.h"
#include "mbal/Protocol.h"

namespace corvane {

namespace {

constexpr double kAtmosphericPressure = 14.7;

TankCumulatives Plus(const TankCumulatives& a, const TankCumulatives& b, double times) {
  return {a.oil + times * b.oil, a.gas + times * b.gas, a.water + times * b.water,
          a.gasInjected + times * b.gasInjected, a.waterInjected + times * b.waterInjected};
}

// How many times held holds part (no bound where part has nothing).
double TimesHeld(const TankCumulatives& held, const TankCumulatives& part) {
  double times = std::numeric_limits<double>::infinity();
  const double pairs[][2] = {{held.oil, part.oil},
                             {held.gas, part.gas},
                             {held.water, part.water},
                             {held.gasInjected, part.gasInjected},
                             {held.waterInjected, part.waterInjected}};
  for (const auto& [h, p] : pairs) {
    if (p > 0.0) times = std::min(times, h / p);
  }
  return times;
}

void SelectLayer(LinkState& link, std::int16_t slot) {
  WellDataOfWell(link, ToInt16(link.MbalWellIndex[slot] - 1L),
                 ToInt16(link.MbalLayerIndex[slot] - 1L), kLayerData);
}

double TankPressure(LinkState& link) {
  return GetServerNumber(link, smbwelldata::ResPress) + kAtmosphericPressure;
}

}  // namespace

TankProbe ProbeTank(LinkState& link, std::int16_t slot, double ps, const TankCumulatives& trial,
                    const std::vector<double>& fbhps, InflowRatios ratios) {
  TankProbe probe;
  probe.tank = ReadTankOfSelectedLayer(link);
  const TankCumulatives before = ReadTankCumulatives(link, probe.tank);
  const double held = TimesHeld(before, trial);
  if (held >= 1.0) probe.direction = -1.0;
  if (!TryTankCumulatives(link, probe.tank, Plus(before, trial, probe.direction))) {
    WriteTankCumulatives(link, probe.tank, before);
    return probe;
  }
  probe.answered = true;
  // Booking forgets the layer selected before; select it again in the new state.
  SelectLayer(link, slot);
  probe.probedPressure = TankPressure(link);
  for (std::size_t i = 0; i < fbhps.size(); ++i) {
    const LayerRates rates =
        ReadRatesAtFlowingPressure(link, fbhps[i], i == 0 ? ratios : InflowRatios::None);
    if (i == 0) probe.probedFirst = rates;
    probe.probedRates.push_back(rates.qTot);
  }
  const double moved = std::abs(ps - probe.probedPressure);
  probe.farther = kFartherTrials;
  if (moved > 0.0) probe.farther = std::min(probe.farther, kFartherMoveShare * ps / moved);
  if (probe.direction < 0.0) probe.farther = std::min(probe.farther, held);
  probe.fartherPressure = probe.probedPressure;
  if (probe.farther > 1.0 &&
      TryTankCumulatives(link, probe.tank, Plus(before, trial, probe.direction * probe.farther))) {
    SelectLayer(link, slot);
    probe.fartherPressure = TankPressure(link);
  } else {
    probe.farther = 1.0;
  }
  WriteTankCumulatives(link, probe.tank, before);
  return probe;
}

}  // namespace corvane
