#include "mbal/Connection.h"
// Scaffolding: replaced by the real implementation.
#pragma GCC diagnostic ignored "-Wunused-parameter"
namespace corvane {
void InitialiseServer(LinkState& link) {}
void UninitialiseServer(LinkState& link) {}
void OSDoCommand(LinkState& link, const std::string& command) {}
void OSSetValue(LinkState& link, const std::string& tag, std::int16_t value) {}
void OSSetValue(LinkState& link, const std::string& tag, double value) {}
std::string OSGetValue(LinkState& link, const std::string& tag) { return {}; }
std::string GetAppNameFromTag(LinkState& link, const std::string& tag) { return {}; }
double ReadServerNumber(const LinkState& link, const std::string& text) { return 0.0; }
std::int16_t ReadServerInt16(const LinkState& link, const std::string& text) { return 0; }
void InitialiseLink(LinkState& link, DialogPort& dialog) {}
void SetInitialiseServer(LinkState& link, std::int16_t& Num, double& Value) {}
void SetTerminateServer(LinkState& link, std::int16_t& Num, double& Value) {}
void SetUninitialiseServer(LinkState& link, std::int16_t& Num, double& Value) {}
void GetServerStatus(LinkState& link, std::int16_t& Num, double& Result) {}
}  // namespace corvane
