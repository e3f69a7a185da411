#include "mbal/Discovery.h"
// Scaffolding: replaced by the real implementation.
#pragma GCC diagnostic ignored "-Wunused-parameter"
namespace corvane {
void GetWellAndLayerNames(LinkState& link, DialogPort& dialog) {}
void UpdateLayers(LinkState& link, std::int16_t slot) {}
void SetUpdateLayers(LinkState& link, std::int16_t& Num, double& Value) {}
}  // namespace corvane
