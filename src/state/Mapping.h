#pragma once

#include "state/LinkState.h"

namespace corvane {

// Moves the MBAL layer in slot m into the slot of host layer h.
void MapMbalLayerToHostLayer(LinkState& link, std::int16_t h, std::int16_t m);
// Records the links for a later RemapWellsAndLayers.
void StoreWellLayerData(LinkState& link);
// Restores the recorded links by matching names after either side was rebuilt.
void RemapWellsAndLayers(LinkState& link);
// The MBAL well of the lowest-numbered linked host layer of net well n; 0 for none.
std::int16_t MbalWellOfNetWell(const LinkState& link, std::int16_t n);

void SetMapMbalWellToNetWell(LinkState& link, std::int16_t& Num, double& Value);
void SetStoreAllWellLayerData(LinkState& link, std::int16_t& Num, double& Value);
void SetRemapWellsAndLayers(LinkState& link, std::int16_t& Num, double& Value);
void GetWellMapping(LinkState& link, std::int16_t& Num, double& Result);

}  // namespace corvane
