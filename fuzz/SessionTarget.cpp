// Fuzz target: any session script against the link, its server answering from a script.
// The input is a server script, a line "%%", then the session; without "%%" it is all session
// and the server answers every call with its defaults. Every call must end with success or one
// of the link's run-time errors; no crash, leak or sanitizer report.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "corvane-host/replay/Replay.h"
#include "corvane-host/replay/SessionScript.h"
#include "corvane-host/shared/ScriptedServer.h"
#include "fuzz/Findings.h"
#include "fuzz/MemoryBudget.h"

namespace corvane::fuzz {
namespace {

void PlaySession(const std::string& input) {
  std::string serverText;
  std::string session = input;
  if (const std::size_t split = input.find("\n%%\n"); split != std::string::npos) {
    serverText = input.substr(0, split + 1);
    session = input.substr(split + 4);
  }
  host::ServerScript script;
  try {
    script = host::ParseServerScript(serverText, "fuzz.server");
  } catch (const std::runtime_error&) {
    return;  // a malformed server script is the tool's concern, not the link's
  }
  const std::unique_ptr<host::LinkDoor> door =
      host::MakeNativeDoor(std::make_unique<host::ScriptedServerFactory>(std::move(script)));
  std::vector<std::string> rendering;
  std::istringstream lines(session);
  std::string line;
  while (std::getline(lines, line)) {
    std::optional<host::Call> call;
    try {
      call = host::ParseCall(line);
    } catch (const host::MalformedLine&) {
      continue;
    }
    if (call)
      CheckResult(host::Perform(*door, *call, rendering), call->verbText + " " + call->name);
  }
}

}  // namespace
}  // namespace corvane::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  return corvane::fuzz::PlayWithinBudget(data, size, corvane::fuzz::PlaySession);
}
