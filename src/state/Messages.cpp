#include "state/Messages.h"
// Scaffolding: replaced by the real implementation.
#pragma GCC diagnostic ignored "-Wunused-parameter"
namespace corvane {
void AddTextString(LinkState& link, const std::string& text, const std::string& type) {}
void ResizeMessageList(LinkState& link) {}
void GetNumberOfTextStrings(LinkState& link, std::int16_t& Num, double& Result) {}
void GetTextString(LinkState& link, std::int16_t& Num, std::string& Result) {}
void GetTextType(LinkState& link, std::int16_t& Num, std::string& Result) {}
void DeleteTextString(LinkState& link, std::int16_t& Num, double& Value) {}
void DeleteAllTextStrings(LinkState& link, std::int16_t& Num, double& Value) {}
void SetNumberOfTextStrings(LinkState& link, std::int16_t& Num, double& Value) {}
}  // namespace corvane
