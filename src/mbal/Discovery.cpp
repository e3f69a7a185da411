#include "mbal/Discovery.h"

#include <string>

#include "core/RuntimeError.h"
#include "mbal/Connection.h"
#include "mbal/Model.h"
#include "mbal/Protocol.h"
#include "state/Messages.h"
#include "state/Sizing.h"

namespace corvane {

namespace {

// A well's layers are counted until MBAL says there are no more, or up to this many.
constexpr std::int16_t kMaxLayersPerWell = 1024;

// Counts the layers of well handle h and gives each one a slot.
void DiscoverLayersOfWell(LinkState& link, std::int16_t h) {
  UpdateLayersOfWell(link, h);
  std::int16_t k = 0;
  for (;;) {
    if (k == kMaxLayersPerWell) {
      AddTextString(link,
                    "WARNING : MBAL well " + link.MbalWellName[h + 1] +
                        " gave no end to its layers; only its first " +
                        std::to_string(kMaxLayersPerWell) + " layers are used.",
                    "ERROR");
      return;
    }
    WellDataOfWell(link, h, k, kLayerData);
    if (GetServerInt16(link, smberrordata::Code) == smberrordata::kNoSuchLayer) return;
    ++k;
    link.NumMbalLayers = ToInt16(link.NumMbalLayers + 1L);
    ResizeStorage(link);
    const std::int16_t n = link.NumMbalLayers;
    link.MbalLayerName[n] = "Layer " + std::to_string(k);
    link.MbalWellIndex[n] = ToInt16(h + 1L);
    link.MbalLayerIndex[n] = k;
  }
}

}  // namespace

void GetWellAndLayerNames(LinkState& link, DialogUpdates& dialog) {
  InitialiseModel(link);
  if (link.ServerActive == 0) return;
  RunWellData(link, kWellCount);
  link.NumMbalWells = GetServerInt16(link, smbwelldata::IntData);
  ResizeStorage(link);
  const std::int16_t wells = link.NumMbalWells;
  for (std::int16_t h = 0; h < wells; ++h) {
    // Not WellDataOfWell: here the command id goes before the well handle.
    OSSetValue(link, smbwelldata::MbiHandle, link.MbalModelHandle);
    OSSetValue(link, smbwelldata::CommandId, std::int16_t{kWellName});
    OSSetValue(link, smbwelldata::Handle, h);
    OSDoCommand(link, command::WellData);
    link.MbalWellName[h + 1] = OSGetValue(link, smbwelldata::WellName);
  }
  link.NumMbalLayers = 0;
  ResizeStorage(link);
  for (std::int16_t h = 0; h < wells; ++h) DiscoverLayersOfWell(link, h);
  dialog.UpdateListBoxes();
  ResetModel(link);
}

void UpdateLayers(LinkState& link, std::int16_t slot) {
  UpdateLayersOfWell(link, link.MbalWellIndex[slot] - 1L);
}

void SetUpdateLayers(LinkState& link, std::int16_t& Num, double&) {
  UpdateLayers(link, Num);
}

}  // namespace corvane
