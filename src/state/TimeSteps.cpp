#include "state/TimeSteps.h"

#include "state/Sizing.h"

namespace corvane {

namespace {

LayerTimeArray<double>& ArrayOf(LinkState& link, LayerQuantity q) {
  switch (q) {
    case LayerQuantity::OilRate:
      return link.LayerOilRate;
    case LayerQuantity::WaterRate:
      return link.LayerWaterRate;
    case LayerQuantity::GasRate:
      return link.LayerGasRate;
    case LayerQuantity::StaticPressure:
      return link.LayerStaticPressure;
    case LayerQuantity::FlowPressure:
      break;
  }
  return link.LayerFlowPressure;
}

// The host layers of net well n, compared by absolute value or with the sign as stored.
WellLayerIndex::Match LayersOfWell(LinkState& link, std::int16_t n) {
  return link.HostLayersByWell.For(link.HostLayerWell, link.NumHostLayers).WithAbsoluteWell(n);
}
WellLayerIndex::Match LayersWithStoredWell(LinkState& link, std::int16_t n) {
  return link.HostLayersByWell.For(link.HostLayerWell, link.NumHostLayers).WithWell(n);
}

// Sets the open status of every host layer of net well n (compared by absolute value).
void SetWellOpenStatus(LinkState& link, std::int16_t n, bool open) {
  const int t = link.CurrentTimeStep;
  const WellLayerIndex::Match well = LayersOfWell(link, n);
  for (const std::int16_t i : well.layers) link.LayerOpenStatus.Set(i, t, open);
  well.RaiseScanError();
}

void SetLayerOpenStatus(LinkState& link, std::int16_t n, bool open) {
  if (n >= 1 && n <= link.MaxLayers) link.LayerOpenStatus.Set(n, link.CurrentTimeStep, open);
}

}  // namespace

std::int16_t NthOpenLayerOfCurrentWell(LinkState& link, std::int16_t n) {
  const int t = link.CurrentTimeStep;
  std::int16_t result = 0;
  int count = 0;
  // Every layer of the well is looked at, past the match too, so that a layer whose cells do not
  // exist fails the call wherever it stands.
  const WellLayerIndex::Match well = LayersOfWell(link, link.CurrentWell);
  for (const std::int16_t j : well.layers) {
    if (link.HostLayerModelIndex[j] > 0 && !link.LayerOpenStatus.Get(j, t)) continue;
    ++count;
    if (count == n) result = j;
  }
  well.RaiseScanError();
  return result;
}

void SetLayerValueOfCurrentWell(LinkState& link, LayerQuantity q, std::int16_t& Num,
                                double& Value) {
  const std::int16_t j = NthOpenLayerOfCurrentWell(link, Num);
  ArrayOf(link, q).Set(j, link.CurrentTimeStep, Value);
}

void GetLayerValueOfCurrentWell(LinkState& link, LayerQuantity q, std::int16_t& Num,
                                double& Result) {
  const std::int16_t j = NthOpenLayerOfCurrentWell(link, Num);
  Result = ArrayOf(link, q).Get(j, link.CurrentTimeStep);
}

void SetLayerValue(LinkState& link, LayerQuantity q, std::int16_t& Num, double& Value) {
  if (Num <= link.MaxLayers) ArrayOf(link, q).Set(Num, link.CurrentTimeStep, Value);
}

void GetLayerValue(LinkState& link, LayerQuantity q, std::int16_t& Num, double& Result) {
  if (Num <= link.MaxLayers) Result = ArrayOf(link, q).Get(Num, link.CurrentTimeStep);
}

void SetCurrentTimeStep(LinkState& link, std::int16_t& Num, double&) {
  if (Num > link.MaxTimeStep) {
    link.MaxTimeStep = Num;
    ResizeStorage(link);
  }
  link.CurrentTimeStep = Num;
}

void SetMaxTimeStep(LinkState& link, std::int16_t& Num, double&) {
  // A negative bound is refused before it is stored, so the time steps stay as they were.
  if (Num < 0) Raise(kErrorSubscriptOutOfRange);
  link.MaxTimeStep = Num;
  ResizeStorage(link);
}

void SetTimeInDays(LinkState& link, std::int16_t&, double& Value) {
  link.TimeInDays[link.CurrentTimeStep] = Value;
}

void SetTimeInterval(LinkState& link, std::int16_t&, double& Value) {
  link.TimeInterval = Value;
}

void SetWellNumber(LinkState& link, std::int16_t& Num, double&) {
  if (Num >= 1 && Num <= link.NumNetWells) link.CurrentWell = Num;
}

void GetLayerOpenStatus(LinkState& link, std::int16_t& Num, double& Result) {
  Result = 0.0;
  if (Num >= 1 && Num <= link.NumHostLayers &&
      link.LayerOpenStatus.Get(Num, link.CurrentTimeStep)) {
    Result = 1.0;
  }
}

void GetIsWellOpen(LinkState& link, std::int16_t& Num, double& Result) {
  Result = 0.0;
  const int t = link.CurrentTimeStep;
  const WellLayerIndex::Match well = LayersOfWell(link, Num);
  for (const std::int16_t i : well.layers) {
    if (link.LayerOpenStatus.Get(i, t)) Result = 1.0;
  }
  well.RaiseScanError();
}

void OpenNetWell(LinkState& link, std::int16_t& Num, double&) {
  SetWellOpenStatus(link, Num, true);
}
void CloseNetWell(LinkState& link, std::int16_t& Num, double&) {
  SetWellOpenStatus(link, Num, false);
}
void OpenHostLayer(LinkState& link, std::int16_t& Num, double&) {
  SetLayerOpenStatus(link, Num, true);
}
void CloseHostLayer(LinkState& link, std::int16_t& Num, double&) {
  SetLayerOpenStatus(link, Num, false);
}

void CopyLayerOpenCloseStatus(LinkState& link, std::int16_t&, double&) {
  const int t = link.CurrentTimeStep;
  if (t <= 1) return;
  for (int i = 1; i <= link.NumHostLayers; ++i) {
    link.LayerOpenStatus.Set(i, t, link.LayerOpenStatus.Get(i, t - 1));
  }
}

void ShutAllMappedWellsAtStart(LinkState& link, std::int16_t&, double&) {
  const int t = link.CurrentTimeStep;
  for (int i = 1; i <= link.NumHostLayers; ++i) {
    if (link.HostLayerModelIndex[i] > 0) link.LayerOpenStatus.Set(i, t, false);
  }
}

void SetDowntime(LinkState& link, std::int16_t& Num, double& Value) {
  const int t = link.CurrentTimeStep;
  const WellLayerIndex::Match well = LayersWithStoredWell(link, Num);
  for (const std::int16_t i : well.layers) link.LayerDowntime.Set(i, t, Value);
  well.RaiseScanError();
}

void ZeroAllLayerRatesAtThisTimeStep(LinkState& link, std::int16_t&, double&) {
  if (link.MaxLayers < 1) return;
  const int t = link.CurrentTimeStep;
  for (auto* rates : {&link.LayerOilRate, &link.LayerWaterRate, &link.LayerGasRate}) {
    rates->ClearLayers(1, link.MaxLayers, t);
  }
}

}  // namespace corvane
