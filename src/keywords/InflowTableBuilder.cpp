#include "keywords/InflowTableBuilder.h"
// Scaffolding: replaced by the real implementation.
#pragma GCC diagnostic ignored "-Wunused-parameter"
namespace corvane {
void CreatePushStrings(LinkState& link, std::int16_t& Num) {}
void SetCreatePushStrings(LinkState& link, std::int16_t& Num, double& Value) {}
}  // namespace corvane
