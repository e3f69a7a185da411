#include "state/Mapping.h"

#include <algorithm>
#include <utility>

#include "state/Sizing.h"

namespace corvane {

void MapMbalLayerToHostLayer(LinkState& link, std::int16_t h, std::int16_t m) {
  if (m > link.NumMbalLayers || h > link.NumHostLayers || h < 1 || m < 1) return;
  if (h > link.NumMbalLayers) {
    link.NumMbalLayers = h;
    ResizeStorage(link);
  }
  std::swap(link.MbalLayerName[h], link.MbalLayerName[m]);
  std::swap(link.MbalWellIndex[h], link.MbalWellIndex[m]);
  std::swap(link.MbalLayerIndex[h], link.MbalLayerIndex[m]);
  if (link.MbalWellIndex[h] > 0)
    link.HostLayerModelIndex[h] = AbsInt16(link.HostLayerModelIndex[h]);
  if (link.MbalWellIndex[m] > 0)
    link.HostLayerModelIndex[m] = AbsInt16(link.HostLayerModelIndex[m]);
}

void StoreWellLayerData(LinkState& link) {
  link.StoredNumMbalLayers = link.NumMbalLayers;
  link.StoredNumHostLayers = link.NumHostLayers;
  ResizeStorage(link);
  for (int i = 1; i <= link.NumHostLayers; ++i) {
    link.StoredHostLayerName[i] = link.HostLayerName[i];
    link.StoredHostLayerWell[i] = link.HostLayerWell[i];
    link.StoredHostLayerModelIndex[i] = link.HostLayerModelIndex[i];
  }
  for (int s = 1; s <= link.NumMbalLayers; ++s) {
    link.StoredMbalWellIndex[s] = link.MbalWellIndex[s];
    link.StoredMbalLayerName[s] = link.MbalLayerName[s];
  }
}

void RemapWellsAndLayers(LinkState& link) {
  for (int i = 1; i <= link.StoredNumHostLayers; ++i) {
    const int hostLayers = link.NumHostLayers;
    for (int j = 1; j <= hostLayers; ++j) {
      if (link.HostLayerName[j] != link.StoredHostLayerName[i] ||
          AbsInt16(link.HostLayerModelIndex[j]) != AbsInt16(link.StoredHostLayerModelIndex[i]) ||
          link.HostLayerWell[j] != link.StoredHostLayerWell[i]) {
        continue;
      }
      link.HostLayerModelIndex[j] = link.StoredHostLayerModelIndex[i];
      // At the snapshot, stored slot i held the MBAL layer linked to stored host layer i, so that
      // entry is the one to find again, whatever order the host re-registered its layers in.
      const int e = i;
      if (e > link.StoredNumMbalLayers) continue;
      const int slots = link.NumMbalLayers;
      for (int k = 1; k <= slots; ++k) {
        if (link.MbalLayerName[k] == link.StoredMbalLayerName[e] &&
            link.MbalWellIndex[k] == link.StoredMbalWellIndex[e]) {
          MapMbalLayerToHostLayer(link, static_cast<std::int16_t>(j), static_cast<std::int16_t>(k));
        }
      }
    }
  }
  for (int s = 1; s <= link.NumMbalLayers; ++s) {
    if (link.MbalWellIndex[s] == 0) {
      link.MbalLayerIndex[s] = 0;
      link.MbalLayerName[s] = "";
    }
  }
  link.StoredNumMbalLayers = 0;
  link.StoredNumHostLayers = 0;
  ResizeStorage(link);
}

std::int16_t MbalWellOfNetWell(const LinkState& link, std::int16_t n) {
  std::int16_t result = 0;
  const int layers = std::min(link.NumHostLayers, link.NumMbalLayers);
  for (int i = 1; i <= layers; ++i) {
    if (AbsInt16(link.HostLayerWell[i]) == n && link.HostLayerModelIndex[i] > 0 && result == 0 &&
        AbsInt16(link.MbalWellIndex[i]) > 0) {
      result = AbsInt16(link.MbalWellIndex[i]);
    }
  }
  return result;
}

void SetMapMbalWellToNetWell(LinkState& link, std::int16_t& Num, double& Value) {
  const std::int16_t slot = RoundToInt16(Value);
  MapMbalLayerToHostLayer(link, Num, slot);
}

void SetStoreAllWellLayerData(LinkState& link, std::int16_t&, double&) {
  StoreWellLayerData(link);
}
void SetRemapWellsAndLayers(LinkState& link, std::int16_t&, double&) {
  RemapWellsAndLayers(link);
}

void GetWellMapping(LinkState& link, std::int16_t& Num, double& Result) {
  Result = MbalWellOfNetWell(link, Num);
}

}  // namespace corvane
