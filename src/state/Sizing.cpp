#include "state/Sizing.h"

#include <algorithm>

namespace corvane {

namespace {

// The highest layer any registry count can address; a time step written layer by layer
// reserves room for that many cells at once.
int RegisteredLayerBound(const LinkState& link) {
  return std::max<int>(link.NumHostLayers, link.NumMbalLayers);
}

}  // namespace

void ResizeStorage(LinkState& link) {
  const int a = std::max(link.NumHostLayers, link.NumMbalLayers);
  const int w = std::max(link.NumNetWells, link.NumMbalWells);
  const int s = std::max(link.StoredNumMbalLayers, link.StoredNumHostLayers);
  // A negative bound is refused before anything is resized, so a failed resize changes nothing.
  if (a < 0 || w < 0 || s < 0 || link.MaxTimeStep < 0 || link.NumMbalLayers < 0 ||
      link.MaxLayers < 0) {
    Raise(kErrorSubscriptOutOfRange);
  }
  link.HostLayerName.Resize(a);
  link.HostLayerMainCode.Resize(a);
  link.MbalLayerName.Resize(a);
  link.NetWellName.Resize(w);
  link.MbalWellName.Resize(w);
  link.HostLayerWell.Resize(a);
  link.LayerTankPressure.Resize(a);
  link.WellStaticPressure.Resize(w);
  link.HostLayerModelIndex.Resize(a);
  link.NetWellType.Resize(w);
  link.StoredHostLayerName.Resize(s);
  link.StoredMbalLayerName.Resize(s);
  link.StoredHostLayerWell.Resize(s);
  link.StoredHostLayerModelIndex.Resize(s);
  link.StoredMbalWellIndex.Resize(s);
  ResizeTimeStorage(link);
}

void ResizeTimeStorage(LinkState& link) {
  link.TimeInDays.Resize(link.MaxTimeStep);
  const int hint = RegisteredLayerBound(link);
  for (auto* values : {&link.LayerOilRate, &link.LayerWaterRate, &link.LayerGasRate,
                       &link.LayerStaticPressure, &link.LayerFlowPressure, &link.LayerDowntime}) {
    values->Resize(link.MaxLayers, link.MaxTimeStep);
    values->SetLayerCapacityHint(hint);
  }
  link.LayerOpenStatus.Resize(link.MaxLayers, link.MaxTimeStep);
  link.LayerOpenStatus.SetLayerCapacityHint(hint);
  link.MbalWellIndex.Resize(link.NumMbalLayers);
  link.MbalLayerIndex.Resize(link.NumMbalLayers);
}

void GetAbortLevel(LinkState& link, std::int16_t& Num, double&) {
  Num = link.AbortLevel;
}
void SetAbortLevel(LinkState& link, std::int16_t& Num, double&) {
  link.AbortLevel = Num;
}
void SetUnitsEng(LinkState& link, std::int16_t&, double&) {
  link.UnitSystem = 1;
}
void SetUnitsSi(LinkState& link, std::int16_t&, double&) {
  link.UnitSystem = 2;
}
void SetSimRunning(LinkState& link, std::int16_t&, double&) {
  link.SimulationRunning = kVariantTrue;
}
void SetSimFinished(LinkState& link, std::int16_t&, double&) {
  link.SimulationRunning = kVariantFalse;
}

}  // namespace corvane
