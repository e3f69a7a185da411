#pragma once

#include "state/LinkState.h"

namespace corvane {

// Books the rates and downtimes of the previous time step into the MBAL tanks.
void UpdateCumulativeOfftakes(LinkState& link);

void SetUpdateMbalCumulativeOfftakes(LinkState& link, std::int16_t& Num, double& Value);

}  // namespace corvane
