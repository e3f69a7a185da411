#include "state/Sizing.h"
// Scaffolding: replaced by the real implementation.
#pragma GCC diagnostic ignored "-Wunused-parameter"
namespace corvane {
void ResizeStorage(LinkState& link) {}
void ResizeTimeStorage(LinkState& link) {}
void GetAbortLevel(LinkState& link, std::int16_t& Num, double& Result) {}
void SetAbortLevel(LinkState& link, std::int16_t& Num, double& Value) {}
void SetUnitsEng(LinkState& link, std::int16_t& Num, double& Value) {}
void SetUnitsSi(LinkState& link, std::int16_t& Num, double& Value) {}
void SetSimRunning(LinkState& link, std::int16_t& Num, double& Value) {}
void SetSimFinished(LinkState& link, std::int16_t& Num, double& Value) {}
}  // namespace corvane
