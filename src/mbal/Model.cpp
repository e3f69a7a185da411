#include "mbal/Model.h"
// Scaffolding: replaced by the real implementation.
#pragma GCC diagnostic ignored "-Wunused-parameter"
namespace corvane {
double PredictionStartDay(LinkState& link) { return 0.0; }
void InitialiseModel(LinkState& link) {}
void ResetModel(LinkState& link) {}
void SetInitialiseMbalModel(LinkState& link, std::int16_t& Num, double& Value) {}
}  // namespace corvane
