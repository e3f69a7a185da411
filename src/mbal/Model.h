#pragma once

#include "state/LinkState.h"

namespace corvane {

// Day number of PredictionStartDate (1 January 1900 is day 2), or -1 for the end of history.
double PredictionStartDay(LinkState& link);
void InitialiseModel(LinkState& link);
void ResetModel(LinkState& link);

void SetInitialiseMbalModel(LinkState& link, std::int16_t& Num, double& Value);

}  // namespace corvane
