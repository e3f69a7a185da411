#include "state/TimeSteps.h"
// Scaffolding: replaced by the real implementation.
#pragma GCC diagnostic ignored "-Wunused-parameter"
namespace corvane {
std::int16_t NthOpenLayerOfCurrentWell(LinkState& link, std::int16_t n) { return 0; }
void SetLayerValueOfCurrentWell(LinkState& link, LayerQuantity q, std::int16_t& Num, double& Value) {}
void GetLayerValueOfCurrentWell(LinkState& link, LayerQuantity q, std::int16_t& Num, double& Result) {}
void SetLayerValue(LinkState& link, LayerQuantity q, std::int16_t& Num, double& Value) {}
void GetLayerValue(LinkState& link, LayerQuantity q, std::int16_t& Num, double& Result) {}
void SetCurrentTimeStep(LinkState& link, std::int16_t& Num, double& Value) {}
void SetMaxTimeStep(LinkState& link, std::int16_t& Num, double& Value) {}
void SetTimeInDays(LinkState& link, std::int16_t& Num, double& Value) {}
void SetTimeInterval(LinkState& link, std::int16_t& Num, double& Value) {}
void SetWellNumber(LinkState& link, std::int16_t& Num, double& Value) {}
void GetLayerOpenStatus(LinkState& link, std::int16_t& Num, double& Result) {}
void GetIsWellOpen(LinkState& link, std::int16_t& Num, double& Result) {}
void OpenZorWell(LinkState& link, std::int16_t& Num, double& Value) {}
void CloseZorWell(LinkState& link, std::int16_t& Num, double& Value) {}
void OpenZorLayer(LinkState& link, std::int16_t& Num, double& Value) {}
void CloseZorLayer(LinkState& link, std::int16_t& Num, double& Value) {}
void CopyLayerOpenCloseStatus(LinkState& link, std::int16_t& Num, double& Value) {}
void ShutAllMappedWellsAtStart(LinkState& link, std::int16_t& Num, double& Value) {}
void SetDowntime(LinkState& link, std::int16_t& Num, double& Value) {}
void ZeroAllLayerRatesAtThisTimeStep(LinkState& link, std::int16_t& Num, double& Value) {}
}  // namespace corvane
