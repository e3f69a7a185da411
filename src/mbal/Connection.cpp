#include "mbal/Connection.h"

#include <cstddef>
#include <type_traits>

#include "core/RuntimeError.h"
#include "core/Text.h"
#include "state/Messages.h"
#include "state/Sizing.h"

namespace corvane {

namespace {

constexpr const char* kServerNotInitialised =
    "ERROR : MBAL server could not be initialised. MBAL models will be unable to be run.";
constexpr const char* kRunPxServer =
    "INFO  : Make sure PXSERVER.EXE has been run from the MBAL programs directory.";
constexpr const char* kLinkNotInitialised =
    "ERROR : Error initialising the MBAL OpenServer. MBAL models will be unable to be run.";

bool Usable(const LinkState& link) {
  return link.ServerActive != 0 && link.ServerObject;
}

// What the server object has to say about its last call, as a message; with the message list
// full it is left out, so that a call the server answered never fails for it.
void TakeServerNote(LinkState& link) {
  if (!link.ServerGivesNotes) return;
  const std::string note = link.ServerObject->TakeNote();
  if (note.empty()) return;
  try {
    AddTextString(link, note, "MESSAGE");
  } catch (const RuntimeError&) {
  }
}

// One call to the server object. A server that has gone away is reported as a server failure
// before the call's error goes on to the host: "SERVERSTATUS" then tells the truth, and the next
// model initialisation creates a new server.
template <typename Call>
auto CallServer(LinkState& link, Call&& call) -> decltype(call(*link.ServerObject)) {
  try {
    if constexpr (std::is_void_v<decltype(call(*link.ServerObject))>) {
      call(*link.ServerObject);
      TakeServerNote(link);
    } else {
      auto answer = call(*link.ServerObject);
      TakeServerNote(link);
      return answer;
    }
  } catch (const ServerLost& lost) {
    AddTextString(
        link,
        "OPENSERVER : The MBAL server stopped answering (" + HResultText(lost.ToHResult()) + ").",
        "ERROR");
    link.ServerActive = kVariantFalse;
    link.AbortLevel = 1;
    if (link.ServerHoldsSteps) link.PredictionResultsLost = true;
    throw;
  }
}

// A failure code from the server: one message with the server's description, and the connection
// is dropped until the server is created again.
void ReportServerFailure(LinkState& link, std::int32_t code) {
  const std::string description =
      CallServer(link, [code](OpenServer& server) { return server.GetErrorDescription(code); });
  AddTextString(link, "OPENSERVER : " + description, "ERROR");
  link.ServerActive = kVariantFalse;
  link.AbortLevel = 1;
}

void CheckLastError(LinkState& link, const std::string& tag) {
  const std::string app = GetAppNameFromTag(link, tag);
  const std::int32_t code =
      CallServer(link, [&app](OpenServer& server) { return server.GetLastError(app); });
  if (code > 0) ReportServerFailure(link, code);
}

template <typename Value>
void SetServerValue(LinkState& link, const std::string& tag, Value value) {
  if (!Usable(link)) return;
  CallServer(link, [&](OpenServer& server) { server.SetValue(tag, value); });
  CheckLastError(link, tag);
}

}  // namespace

void InitialiseServer(LinkState& link) {
  std::unique_ptr<OpenServer> created;
  if (link.platform.servers != nullptr)
    created = link.platform.servers->Create(kReservoirServerProgId, link.settings);
  if (!created) {
    // The reference held before, if any, stays where it is.
    AddTextString(link, kServerNotInitialised, "MESSAGE");
    AddTextString(link, kServerNotInitialised, "ERROR");
    AddTextString(link, kRunPxServer, "MESSAGE");
    AddTextString(link, kRunPxServer, "ERROR");
    link.ServerActive = kVariantFalse;
    return;
  }
  // The new object is in hand before the old reference goes.
  ReplaceServer(link, std::move(created));
  link.ServerActive = kVariantTrue;
}

void ReplaceServer(LinkState& link, std::unique_ptr<OpenServer> next) {
  if (link.ServerObject && link.ServerHoldsSteps) link.PredictionResultsLost = true;
  link.ServerHoldsSteps = false;
  link.ServerObject = std::move(next);
  link.ServerGivesNotes = !link.ServerObject || link.ServerObject->GivesNotes();
}

void UninitialiseServer(LinkState& link) {
  if (link.ServerActive != 0) ReplaceServer(link, nullptr);
  link.ServerActive = kVariantFalse;
}

void OSDoCommand(LinkState& link, const std::string& command) {
  if (!Usable(link)) return;
  const std::int32_t code =
      CallServer(link, [&command](OpenServer& server) { return server.DoCommand(command); });
  if (code <= 0) return;
  ReportServerFailure(link, code);
}

bool OSTryCommand(LinkState& link, const std::string& command) {
  if (!Usable(link)) return false;
  return CallServer(link, [&command](OpenServer& server) { return server.DoCommand(command); }) <=
         0;
}

void OSSetValue(LinkState& link, const std::string& tag, std::int16_t value) {
  SetServerValue(link, tag, value);
}

void OSSetValue(LinkState& link, const std::string& tag, double value) {
  SetServerValue(link, tag, value);
}

std::string OSGetValue(LinkState& link, const std::string& tag) {
  if (!Usable(link)) return {};
  std::string text = CallServer(link, [&tag](OpenServer& server) { return server.GetValue(tag); });
  CheckLastError(link, tag);
  return text;
}

void OSDoFileCommand(LinkState& link, const std::string& prefix, const std::string& fileName) {
  if (!Usable(link)) return;
  if (fileName.find('"') != std::string::npos) {
    AddTextString(
        link,
        "ERROR : File name contains a double quote and cannot be passed to MBAL : " + fileName,
        "ERROR");
    link.ServerActive = kVariantFalse;
    link.AbortLevel = 1;
    return;
  }
  OSDoCommand(link, prefix + '"' + fileName + "\")");
}

std::string GetAppNameFromTag(LinkState& link, const std::string& tag) {
  // Nearly every tag is one of MBAL's, named in upper case: it needs no search and no check.
  if (tag.starts_with("MBAL.")) return "MBAL";
  const std::size_t dot = tag.find('.');
  // 1-based position of the first dot; 0 when there is none.
  const std::size_t position = dot == std::string::npos ? 0 : dot + 1;
  if (position < 2 && link.platform.messageBox != nullptr) {
    link.platform.messageBox->Show("Badly formed tag string");
  }
  // Without a dot there is no application part: the name is empty.
  const std::string name = position < 2 ? std::string() : tag.substr(0, position - 1);
  if (!EqualIgnoringCase(name, "MBAL") && !EqualIgnoringCase(name, "GAP")) {
    AddTextString(link, "OPENSERVER : Application name tag not recognised : " + name, "ERROR");
  }
  return name;
}

double ReadServerNumber(const LinkState& link, const std::string& text) {
  return link.platform.regional->ReadNumber(text);
}

std::int16_t ReadServerInt16(const LinkState& link, const std::string& text) {
  return RoundToInt16(ReadServerNumber(link, text));
}

void InitialiseLink(LinkState& link, DialogUpdates& dialog) {
  link.TimeInterval = 30.0;
  link.UnitSystem = 1;
  link.MaxLayers = kDefaultMaxLayers;
  link.NumMbalLayers = 0;
  link.NumHostLayers = 0;
  link.NumNetWells = 0;
  link.NumMbalWells = 0;
  link.CurrentTimeStep = 0;
  link.MaxTimeStep = 0;
  link.AbortLevel = 0;
  try {
    dialog.SetDisplaySelection(1, 1);
    link.SimulationRunning = kVariantFalse;
    link.MbalModelName = kDefaultModelName;
    link.MbalResultsFileName = kDefaultResultsFileName;
    UninitialiseServer(link);
    link.ServerActive = kVariantFalse;
    InitialiseServer(link);
    link.PredictionResultsLost = false;  // a new session: no prediction has run
    ResizeStorage(link);
  } catch (const RuntimeError&) {
    AddTextString(link, kLinkNotInitialised, "SIM");
  }
  link.InflowTables.clear();
  // A setting that could not be read is said once per initialisation; its default holds.
  for (const std::string& problem : link.settings.problems) {
    AddTextString(link, "WARNING : " + problem, "MESSAGE");
  }
}

void SetInitialiseServer(LinkState& link, std::int16_t&, double&) {
  InitialiseServer(link);
}

void SetTerminateServer(LinkState& link, std::int16_t&, double&) {
  if (link.ServerActive == 0) return;
  ReplaceServer(link, nullptr);
  link.ServerActive = kVariantFalse;
}

void SetUninitialiseServer(LinkState& link, std::int16_t&, double&) {
  UninitialiseServer(link);
}

void GetServerStatus(LinkState& link, std::int16_t& Num, double&) {
  Num = link.ServerActive != 0 ? 0 : 1;
}

}  // namespace corvane
