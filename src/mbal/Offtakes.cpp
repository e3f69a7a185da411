#include "mbal/Offtakes.h"
// Scaffolding: replaced by the real implementation.
#pragma GCC diagnostic ignored "-Wunused-parameter"
namespace corvane {
void UpdateCumulativeOfftakes(LinkState& link) {}
void SetUpdateMbalCumulativeOfftakes(LinkState& link, std::int16_t& Num, double& Value) {}
}  // namespace corvane
