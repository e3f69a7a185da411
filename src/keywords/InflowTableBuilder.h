#pragma once

#include "state/LinkState.h"

namespace corvane {

// Builds the PUSH block of the layer slot in PushLayerNumber from the server's inflow
// performance (or the built-in test model when the model name is "test1").
void CreatePushStrings(LinkState& link, std::int16_t& Num);

void SetCreatePushStrings(LinkState& link, std::int16_t& Num, double& Value);

}  // namespace corvane
