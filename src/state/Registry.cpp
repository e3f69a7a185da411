#include "state/Registry.h"
// Scaffolding: replaced by the real implementation.
#pragma GCC diagnostic ignored "-Wunused-parameter"
namespace corvane {
void MarkUnlinkedHostLayers(LinkState& link) {}
void AddZorLayerName(LinkState& link, std::int16_t& Num, std::string& Value) {}
void AddZorMainCode(LinkState& link, std::int16_t& Num, std::string& Value) {}
void GetZorLayerName(LinkState& link, std::int16_t& Num, std::string& Result) {}
void GetZorLayerMainCode(LinkState& link, std::int16_t& Num, std::string& Result) {}
void GetTotalNumOfZorLayers(LinkState& link, std::int16_t& Num, double& Result) {}
void GetWellNumOfZorLayer(LinkState& link, std::int16_t& Num, double& Result) {}
void SetZorLayerModelIndex(LinkState& link, std::int16_t& Num, double& Value) {}
void GetZorLayerModelIndex(LinkState& link, std::int16_t& Num, double& Result) {}
void DeleteAllZorLayerNames(LinkState& link, std::int16_t& Num, double& Value) {}
void UpdateAllLayersNotConnectedToAnMbalLayer(LinkState& link, std::int16_t& Num, double& Value) {}
void SetNumNetWells(LinkState& link, std::int16_t& Num, double& Value) {}
void SetNetWellName(LinkState& link, std::int16_t& Num, std::string& Value) {}
void SetNetWellType(LinkState& link, std::int16_t& Num, double& Value) {}
void GetWellStaticPressure(LinkState& link, std::int16_t& Num, double& Result) {}
void ResetWellStaticPressure(LinkState& link, std::int16_t& Num, double& Value) {}
void AddMbalLayerName(LinkState& link, std::int16_t& Num, std::string& Value) {}
void GetMbalLayerName(LinkState& link, std::int16_t& Num, std::string& Result) {}
void GetTotalNumOfMbalLayers(LinkState& link, std::int16_t& Num, double& Result) {}
void DeleteAllMbalLayerNames(LinkState& link, std::int16_t& Num, double& Value) {}
void SetMbalWellIndex(LinkState& link, std::int16_t& Num, double& Value) {}
void SetMbalLayerIndex(LinkState& link, std::int16_t& Num, double& Value) {}
void GetMbalWellIndex(LinkState& link, std::int16_t& Num, double& Result) {}
void GetMbalLayerIndex(LinkState& link, std::int16_t& Num, double& Result) {}
void SetMbalWellName(LinkState& link, std::int16_t& Num, std::string& Value) {}
void GetMbalWellName(LinkState& link, std::int16_t& Num, std::string& Result) {}
}  // namespace corvane
