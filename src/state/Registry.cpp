#include "state/Registry.h"

#include <algorithm>

#include "state/Sizing.h"

namespace corvane {

namespace {

// Error 9 unless the array has cell i; used where a row tests its bound before converting Value.
template <typename T>
void CheckIndex(long i, const Array<T>& array) {
  const int upper = array.Upper();
  if (i < 0 || i > upper) Raise(kErrorSubscriptOutOfRange);
}

}  // namespace

void MarkUnlinkedHostLayers(LinkState& link) {
  for (int i = 1; i <= link.NumHostLayers; ++i) {
    if (i > link.NumMbalLayers || link.MbalWellIndex[i] <= 0) {
      link.HostLayerModelIndex[i] =
          static_cast<std::int16_t>(-AbsInt16(link.HostLayerModelIndex[i]));
    }
  }
}

void AddHostLayerName(LinkState& link, std::int16_t& Num, std::string& Value) {
  if (link.NumHostLayers == 32767) Raise(kErrorOverflow);
  ++link.NumHostLayers;
  if (Num > link.NumNetWells) link.NumNetWells = Num;
  ResizeStorage(link);
  link.HostLayerName[link.NumHostLayers] = Value;
  link.HostLayerWell.Set(link.NumHostLayers, Num);
}

void AddHostMainCode(LinkState& link, std::int16_t&, std::string& Value) {
  link.HostLayerMainCode[link.NumHostLayers] = Value;
}

void GetHostLayerName(LinkState& link, std::int16_t& Num, std::string& Result) {
  Result = (Num >= 1 && Num <= link.NumHostLayers) ? link.HostLayerName[Num] : std::string();
}

void GetHostLayerMainCode(LinkState& link, std::int16_t& Num, std::string& Result) {
  Result = Num <= link.NumHostLayers ? link.HostLayerMainCode[Num] : std::string();
}

void GetTotalNumOfHostLayers(LinkState& link, std::int16_t&, double& Result) {
  Result = link.NumHostLayers;
}

void GetWellNumOfHostLayer(LinkState& link, std::int16_t& Num, double& Result) {
  Result = link.HostLayerWell[Num];
}

void SetHostLayerModelIndex(LinkState& link, std::int16_t& Num, double& Value) {
  CheckIndex(Num, link.HostLayerModelIndex);
  link.HostLayerModelIndex[Num] = RoundToInt16(Value);
}

void GetHostLayerModelIndex(LinkState& link, std::int16_t& Num, double& Result) {
  Result = link.HostLayerModelIndex[Num];
}

void DeleteAllHostLayerNames(LinkState& link, std::int16_t&, double&) {
  link.NumHostLayers = 0;
  link.NumNetWells = 0;
  ResizeStorage(link);
}

void UpdateAllLayersNotConnectedToAnMbalLayer(LinkState& link, std::int16_t&, double&) {
  MarkUnlinkedHostLayers(link);
}

void SetNumNetWells(LinkState& link, std::int16_t& Num, double&) {
  if (Num <= link.NumNetWells) return;
  link.NumNetWells = Num;
  ResizeStorage(link);
}

void SetNetWellName(LinkState& link, std::int16_t& Num, std::string& Value) {
  if (Num <= link.NumNetWells) link.NetWellName[Num] = Value;
}

void SetNetWellType(LinkState& link, std::int16_t& Num, double& Value) {
  if (Num >= 1 && Num <= link.NumNetWells) link.NetWellType[Num] = RoundToInt16(Value);
}

void GetWellStaticPressure(LinkState& link, std::int16_t& Num, double& Result) {
  Result = link.WellStaticPressure[Num];
}

void ResetWellStaticPressure(LinkState& link, std::int16_t&, double&) {
  for (int n = 1; n <= link.NumNetWells; ++n) link.WellStaticPressure[n] = 0.0;
}

void AddMbalLayerName(LinkState& link, std::int16_t& Num, std::string& Value) {
  if (Num > link.NumMbalLayers) link.NumMbalLayers = Num;
  ResizeStorage(link);
  link.MbalLayerName[Num] = Value;
}

void GetMbalLayerName(LinkState& link, std::int16_t& Num, std::string& Result) {
  Result = (Num >= 1 && Num <= link.NumMbalLayers) ? link.MbalLayerName[Num] : std::string();
}

void GetTotalNumOfMbalLayers(LinkState& link, std::int16_t&, double& Result) {
  Result = link.NumMbalLayers;
}

void DeleteAllMbalLayerNames(LinkState& link, std::int16_t&, double&) {
  link.NumMbalLayers = 0;
  link.NumMbalWells = 0;
  ResizeStorage(link);
}

void SetMbalWellIndex(LinkState& link, std::int16_t& Num, double& Value) {
  CheckIndex(Num, link.MbalWellIndex);
  link.MbalWellIndex[Num] = RoundToInt16(Value);
}

void SetMbalLayerIndex(LinkState& link, std::int16_t& Num, double& Value) {
  CheckIndex(Num, link.MbalLayerIndex);
  link.MbalLayerIndex[Num] = RoundToInt16(Value);
}

void GetMbalWellIndex(LinkState& link, std::int16_t& Num, double& Result) {
  Result = link.MbalWellIndex[Num];
}

void GetMbalLayerIndex(LinkState& link, std::int16_t& Num, double& Result) {
  Result = link.MbalLayerIndex[Num];
}

void SetMbalWellName(LinkState& link, std::int16_t& Num, std::string& Value) {
  if (Num > link.NumMbalWells) {
    link.NumMbalWells = Num;
    ResizeStorage(link);
  }
  link.MbalWellName[Num] = Value;
}

void GetMbalWellName(LinkState& link, std::int16_t& Num, std::string& Result) {
  Result = link.MbalWellName[Num];
}

}  // namespace corvane
