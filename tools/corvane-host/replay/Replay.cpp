#include "corvane-host/replay/Replay.h"

#include <new>
#include <sstream>

#include "corvane-host/replay/SessionScript.h"
#include "corvane-host/shared/CommandLine.h"
#include "corvane-host/shared/TextFormat.h"
#include "corvane-host/shared/UnknownNames.h"
#include "interface/CallText.h"
#include "interface/CorvaneInterface.h"
#include "platform/Settings.h"

namespace corvane::host {

namespace {

class NativeDoor : public LinkDoor {
 public:
  NativeDoor(std::unique_ptr<OpenServerFactory> servers, Recordings* recordings)
      : servers_(std::move(servers)),
        link_(LinkPlatform(servers_.get(), recordings)),
        door_(link_) {}
  // The session ends before the link: what the link still holds was never released by it.
  ~NativeDoor() override { servers_.reset(); }

  HResult ShowDialog(std::vector<std::string>& rendering) override {
    const HResult hr = door_.CorvaneShowDialog();
    try {
      rendering = link_.Dialog().Render();
    } catch (const std::bad_alloc&) {
      // What the dialog shows may not fit where the dialog itself did not; the session goes on.
      rendering = {"(not shown: out of memory)"};
    }
    return hr;
  }
  HResult GetPropertyNum(std::int16_t& Num, std::string& IDString, std::int16_t& IDNum,
                         double& Result) override {
    return door_.CorvaneGetPropertyNum(Num, IDString, IDNum, Result);
  }
  HResult SetPropertyNum(std::int16_t& Num, std::string& IDString, std::int16_t& IDNum,
                         double& Value) override {
    return door_.CorvaneSetPropertyNum(Num, IDString, IDNum, Value);
  }
  HResult GetPropertyString(std::int16_t& Num, std::string& IDString, std::int16_t& IDNum,
                            std::string& Result) override {
    return door_.CorvaneGetPropertyString(Num, IDString, IDNum, Result);
  }
  HResult SetPropertyString(std::int16_t& Num, std::string& IDString, std::int16_t& IDNum,
                            std::string& Value) override {
    return door_.CorvaneSetPropertyString(Num, IDString, IDNum, Value);
  }

 private:
  static Platform LinkPlatform(OpenServerFactory* servers, Recordings* recordings) {
    static const EnvironmentSettings environment;
    Platform platform = PortablePlatform();
    platform.servers = servers;
    platform.recordings = recordings;
    platform.settings = &environment;
    return platform;
  }

  std::unique_ptr<OpenServerFactory> servers_;
  Link link_;
  CorvaneInterface door_;
};

// The line of a call that was made, with the parameters it gave back.
void PrintOutcome(const Call& call, HResult hr, const std::vector<std::string>& rendering,
                  std::ostream& out) {
  std::string line;
  switch (call.verb) {
    case Call::Verb::Dialog:
      AppendDialogOutcome(line, hr, rendering);
      break;
    case Call::Verb::GetNum:
    case Call::Verb::SetNum:
      AppendOutcomeLine(line, call.verbText, call.name, hr, call.num, call.idnum, call.number);
      break;
    case Call::Verb::GetStr:
    case Call::Verb::SetStr:
      AppendOutcomeLine(line, call.verbText, call.name, hr, call.num, call.idnum, call.text);
      break;
  }
  out << line;
}

}  // namespace

HResult Perform(LinkDoor& door, Call& call, std::vector<std::string>& rendering) {
  switch (call.verb) {
    case Call::Verb::Dialog:
      return door.ShowDialog(rendering);
    case Call::Verb::GetNum:
      return door.GetPropertyNum(call.num, call.name, call.idnum, call.number);
    case Call::Verb::SetNum:
      return door.SetPropertyNum(call.num, call.name, call.idnum, call.number);
    case Call::Verb::GetStr:
      return door.GetPropertyString(call.num, call.name, call.idnum, call.text);
    case Call::Verb::SetStr:
      return door.SetPropertyString(call.num, call.name, call.idnum, call.text);
  }
  return kSuccess;
}

std::unique_ptr<LinkDoor> MakeNativeDoor(std::unique_ptr<OpenServerFactory> servers) {
  return std::make_unique<NativeDoor>(std::move(servers), nullptr);
}

DoorMaker RecordingNativeDoors(Recordings* recordings) {
  return [recordings](std::unique_ptr<OpenServerFactory> servers) -> std::unique_ptr<LinkDoor> {
    return std::make_unique<NativeDoor>(std::move(servers), recordings);
  };
}

int ReplayMain(const std::vector<std::string>& args, const DoorMaker& makeDoor, std::ostream& out,
               std::ostream& err) {
  const std::optional<CommandLine> options = ReadCommandLine(args, kReplayCommand, err);
  if (!options) return 1;
  if (options->help) {
    out << CommandHelp(kReplayCommand);
    return 0;
  }
  const bool standardInput = options->input == "-";
  const std::string sessionName = standardInput ? "<stdin>" : options->input;

  const io::InputText session = ReadInput(options->input);
  if (!session.text) {
    err << ErrorLine(session.error);
    return 1;
  }
  std::istringstream in(*session.text);

  // A recording made in another inflow table mode replays in it, unless told otherwise.
  CommandLine link = *options;
  if (link.inflowTables.empty()) {
    if (const auto recorded = RecordedInflowTables(*session.text)) link.inflowTables = *recorded;
  }
  ApplyLinkOptions(link);
  // A server script or a COM server that cannot be had ends the command in HostMain.
  std::unique_ptr<LinkDoor> door = makeDoor(MakeServerFactory(options->server, out));
  if (options->server.trace) door = MarkingUnknownNames(std::move(door), out);

  std::string line;
  for (long lineNumber = 1; std::getline(in, line); ++lineNumber) {
    std::optional<Call> call;
    try {
      call = ParseCall(line);
    } catch (const MalformedLine& malformed) {
      out.flush();
      err << ErrorLine(sessionName + ":" + std::to_string(lineNumber) + ": " + malformed.what);
      return 2;
    }
    if (!call) continue;
    std::vector<std::string> rendering;
    const HResult hr = Perform(*door, *call, rendering);
    PrintOutcome(*call, hr, rendering, out);
  }
  out.flush();
  return 0;
}

}  // namespace corvane::host
