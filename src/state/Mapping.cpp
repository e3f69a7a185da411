#include "state/Mapping.h"
// Scaffolding: replaced by the real implementation.
#pragma GCC diagnostic ignored "-Wunused-parameter"
namespace corvane {
void MapMbalLayerToHostLayer(LinkState& link, std::int16_t h, std::int16_t m) {}
void StoreWellLayerData(LinkState& link) {}
void RemapWellsAndLayers(LinkState& link) {}
std::int16_t MbalWellOfNetWell(const LinkState& link, std::int16_t n) { return 0; }
void SetMapMbalWellToZorWell(LinkState& link, std::int16_t& Num, double& Value) {}
void SetStoreAllWellLayerData(LinkState& link, std::int16_t& Num, double& Value) {}
void SetRemapWellsAndLayers(LinkState& link, std::int16_t& Num, double& Value) {}
void GetWellMapping(LinkState& link, std::int16_t& Num, double& Result) {}
}  // namespace corvane
