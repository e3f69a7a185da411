#include "mbal/Stepping.h"
// Scaffolding: replaced by the real implementation.
#pragma GCC diagnostic ignored "-Wunused-parameter"
namespace corvane {
void GoToNextTimeStep(LinkState& link) {}
void WriteResultsFile(LinkState& link) {}
void SaveResultsFile(LinkState& link) {}
void SetGoToNextTimeStep(LinkState& link, std::int16_t& Num, double& Value) {}
void SetWriteMbalResultsFile(LinkState& link, std::int16_t& Num, double& Value) {}
void SetSimulationFinished(LinkState& link, std::int16_t& Num, double& Value) {}
}  // namespace corvane
