#include "mbal/Offtakes.h"

#include "core/RuntimeError.h"
#include "mbal/Connection.h"
#include "mbal/Protocol.h"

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

  const std::int16_t tank = GetServerInt16(link, smbwelldata::TankNum);
  const std::int16_t handle = GetServerInt16(link, smbwelldata::MbiHandle);

  OSSetValue(link, smbresdata::Handle, handle);
  OSSetValue(link, smbresdata::Command, kReadCumulatives);
  OSSetValue(link, smbresdata::TankNum, tank);
  OSDoCommand(link, command::ResCalc);

  double cumOil = GetServerNumber(link, smbresdata::CumOil);
  double cumGas = GetServerNumber(link, smbresdata::CumGas);
  double cumWat = GetServerNumber(link, smbresdata::CumWat);
  double cumGin = GetServerNumber(link, smbresdata::CumGin);
  double cumWin = GetServerNumber(link, smbresdata::CumWin);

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
      cumOil = cumOil + Offtake(f, oil, interval);
      cumGas = cumGas + Offtake(f, gas, interval);
      cumWat = cumWat + Offtake(f, water, interval);
      cumGin = cumGin + 0.0;
      cumWin = cumWin + 0.0;
    } else {
      cumOil = cumOil + 0.0;
      cumGas = cumGas + 0.0;
      cumWat = cumWat + 0.0;
      cumGin = cumGin + Offtake(f, gas, interval);
      cumWin = cumWin + Offtake(f, water, interval);
    }
  }

  OSSetValue(link, smbresdata::Handle, handle);
  OSSetValue(link, smbresdata::Command, kWriteCumulatives);
  OSSetValue(link, smbresdata::TankNum, tank);
  OSSetValue(link, smbresdata::UseSubstep, std::int16_t{0});
  OSSetValue(link, smbresdata::Mode, std::int16_t{0});

  OSSetValue(link, smbresdata::CumGin, cumGin);
  OSSetValue(link, smbresdata::CumWin, cumWin);
  OSSetValue(link, smbresdata::CumGas, cumGas);
  OSSetValue(link, smbresdata::CumOil, cumOil);
  OSSetValue(link, smbresdata::CumWat, cumWat);
  OSDoCommand(link, command::ResCalc);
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
