#include "keywords/PushList.h"
// Scaffolding: replaced by the real implementation.
#pragma GCC diagnostic ignored "-Wunused-parameter"
namespace corvane {
void AddPushString(LinkState& link, const std::string& text) {}
void ClearPushStrings(LinkState& link) {}
void SetPushLayerNumber(LinkState& link, std::int16_t number) {}
void GetNumPushStrings(const LinkState& link, std::int16_t& count) {}
void GetPushString(const LinkState& link, std::int16_t index, std::string& text) {}
void SetAddPushString(LinkState& link, std::int16_t& Num, std::string& Value) {}
void GetPushStringRow(LinkState& link, std::int16_t& Num, std::string& Result) {}
void GetNumberOfPushStrings(LinkState& link, std::int16_t& Num, double& Result) {}
void SetClearAllPushStrings(LinkState& link, std::int16_t& Num, double& Value) {}
void SetPushLayerNumberRow(LinkState& link, std::int16_t& Num, double& Value) {}
}  // namespace corvane
