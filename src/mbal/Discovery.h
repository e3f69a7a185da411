#pragma once

#include "core/DialogUpdates.h"
#include "state/LinkState.h"

namespace corvane {

void GetWellAndLayerNames(LinkState& link, DialogUpdates& dialog);
void UpdateLayers(LinkState& link, std::int16_t slot);

void SetUpdateLayers(LinkState& link, std::int16_t& Num, double& Value);

}  // namespace corvane
