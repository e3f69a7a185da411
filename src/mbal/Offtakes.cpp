#include "mbal/Offtakes.h"

#include "core/RuntimeError.h"
#include "mbal/Connection.h"
#include "mbal/Protocol.h"
#include "mbal/TankCumulatives.h"

namespace corvane {

namespace {

constexpr double kRateDivisor = 1000000.0;

// The volume a layer gave or took in one interval: the flowing fraction of rate * interval.
double Offtake(double flowingFraction, double rate, double interval) {
  return flowingFraction * ((rate / kRateDivisor) * interval);
}

void BookLayer(LinkState& link, std::int16_t layer, std::int16_t well, std::int16_t mbalLayer) {
  const std::int16_t t = link.CurrentTimeStep;
  UpdateLayersOfWell(link, well - 1L);
  WellDataOfWell(link, well - 1L, mbalLayer - 1L, kLayerData);

  const TankOfLayer tank = ReadTankOfSelectedLayer(link);
  TankCumulatives cum = ReadTankCumulatives(link, tank);

  const std::int16_t type = link.NetWellType[link.HostLayerWell[layer]];
  // The "+ 0.0" is on purpose: like adding an offtake, it turns a negative zero read from the
  // server into +0, so each of the five cumulatives is written back the same way.
  if (t >= 2) {
    const std::int16_t previous = ToInt16(t - 1L);
    const double f = 1.0 - link.LayerDowntime.Get(layer, previous);
    const double interval = link.TimeInterval;
    const double gas = link.LayerGasRate.Get(layer, previous);
    const double water = link.LayerWaterRate.Get(layer, previous);
    if (type == 1) {
      const double oil = link.LayerOilRate.Get(layer, previous);
      cum.oil = cum.oil + Offtake(f, oil, interval);
      cum.gas = cum.gas + Offtake(f, gas, interval);
      cum.water = cum.water + Offtake(f, water, interval);
      cum.gasInjected = cum.gasInjected + 0.0;
      cum.waterInjected = cum.waterInjected + 0.0;
    } else {
      cum.oil = cum.oil + 0.0;
      cum.gas = cum.gas + 0.0;
      cum.water = cum.water + 0.0;
      cum.gasInjected = cum.gasInjected + Offtake(f, gas, interval);
      cum.waterInjected = cum.waterInjected + Offtake(f, water, interval);
    }
  }

  WriteTankCumulatives(link, tank, cum);
}

}  // namespace

void UpdateCumulativeOfftakes(LinkState& link) {
  if (link.ServerActive == 0 || link.CurrentTimeStep == 1) return;
  const std::int16_t layers = link.NumHostLayers;
  for (int layer = 1; layer <= layers; ++layer) {
    const auto i = static_cast<std::int16_t>(layer);
    const bool linked = link.HostLayerModelIndex[i] >= 1 && i <= link.NumMbalLayers;
    if (!linked) continue;
    const std::int16_t well = link.MbalWellIndex[i];
    const std::int16_t mbalLayer = link.MbalLayerIndex[i];
    if (well <= 0) continue;
    BookLayer(link, i, well, mbalLayer);
  }
}

void SetUpdateMbalCumulativeOfftakes(LinkState& link, std::int16_t&, double&) {
  UpdateCumulativeOfftakes(link);
}

}  // namespace corvane
