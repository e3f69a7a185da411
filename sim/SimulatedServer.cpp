#include "sim/SimulatedServer.h"

#include "core/Text.h"
#include "sim/ServerCommands.h"
#include "sim/ServerErrors.h"
#include "sim/ServerState.h"
#include "sim/ServerValues.h"

namespace corvane::sim {

namespace {

// The server's calls: each runs on the state (ServerCommands, ServerValues) and books its
// outcome (ServerErrors).
class SimulatedServer : public OpenServer {
 public:
  std::int32_t DoCommand(const std::string& command) override {
    return errors_.Guard([&] { RunCommand(state_, command); });
  }
  void SetValue(const std::string& tag, std::int16_t value) override {
    errors_.Guard([&] { SetTagValue(state_, tag, Value{static_cast<double>(value), true}); });
  }
  void SetValue(const std::string& tag, double value) override {
    errors_.Guard([&] { SetTagValue(state_, tag, Value{value, false}); });
  }
  std::string GetValue(const std::string& tag) override {
    std::string answer;
    errors_.Guard([&] { answer = TagValue(state_, tag); });
    return answer;
  }
  std::int32_t GetLastError(const std::string& appName) override {
    return EqualIgnoringCase(appName, "MBAL") ? errors_.LastError() : 0;
  }
  std::string GetErrorDescription(std::int32_t code) override { return errors_.Description(code); }
  bool GivesNotes() const override { return false; }

 private:
  ServerState state_;
  ErrorBook errors_;
};

}  // namespace

std::unique_ptr<OpenServer> SimulatedServerFactory::Create(const std::string& progId,
                                                           const LinkSettings&) {
  if (!EqualIgnoringCase(progId, kReservoirServerProgId)) return nullptr;
  return std::make_unique<SimulatedServer>();
}

}  // namespace corvane::sim
