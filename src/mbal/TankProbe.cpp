#include "mbal/TankProbe.h"

#include "core/RuntimeError.h"
#include "mbal/Connection.h"
#include "mbal/Protocol.h"

namespace corvane {

namespace {

constexpr double kAtmosphericPressure = 14.7;

TankCumulatives Plus(const TankCumulatives& a, const TankCumulatives& b) {
  return {a.oil + b.oil, a.gas + b.gas, a.water + b.water, a.gasInjected + b.gasInjected,
          a.waterInjected + b.waterInjected};
}

}  // namespace

TankProbe ProbeTank(LinkState& link, std::int16_t slot, const TankCumulatives& trial,
                    const std::vector<double>& fbhps, InflowRatios ratios) {
  TankProbe probe;
  probe.tank = ReadTankOfSelectedLayer(link);
  const TankCumulatives before = ReadTankCumulatives(link, probe.tank);
  WriteTankCumulatives(link, probe.tank, Plus(before, trial));
  // Booking forgets the layer selected before; select it again in the new state.
  WellDataOfWell(link, ToInt16(link.MbalWellIndex[slot] - 1L),
                 ToInt16(link.MbalLayerIndex[slot] - 1L), kLayerData);
  probe.probedPressure = GetServerNumber(link, smbwelldata::ResPress) + kAtmosphericPressure;
  for (std::size_t i = 0; i < fbhps.size(); ++i) {
    const LayerRates rates =
        ReadRatesAtFlowingPressure(link, fbhps[i], i == 0 ? ratios : InflowRatios::None);
    if (i == 0) probe.probedFirst = rates;
    probe.probedRates.push_back(rates.qTot);
  }
  WriteTankCumulatives(link, probe.tank, before);
  return probe;
}

}  // namespace corvane
