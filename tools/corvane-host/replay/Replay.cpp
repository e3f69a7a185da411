#include "corvane-host/replay/Replay.h"

#include <new>
#include <optional>
#include <utility>
#include <vector>

#include "corvane-host/replay/SessionScript.h"
#include "corvane-host/shared/CommandLine.h"
#include "corvane-host/shared/TextFormat.h"
#include "corvane-host/shared/UnknownNames.h"
#include "interface/CallText.h"
#include "interface/CorvaneInterface.h"
#include "io/InputFile.h"
#include "platform/Recordings.h"
#include "platform/Settings.h"

namespace corvane::host {

namespace {

const EnvironmentSettings kEnvironment;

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
    Platform platform = PortablePlatform();
    platform.servers = servers;
    platform.recordings = recordings;
    platform.settings = &kEnvironment;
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

// How many comment lines at a session's start are read for the settings it was recorded with.
constexpr std::size_t kOpeningLines = 16;

// Whether line begins with start.
bool StartsWith(const std::string& line, std::string_view start) {
  return line.rfind(start, 0) == 0;
}

// A replay runs with the settings it is given, which may not be those the recording was made
// with: it may then answer otherwise.
void WarnOfOtherSettings(const std::string& line, const std::string& sessionName,
                         std::ostream& err) {
  const std::string recorded = line.substr(kSettingsLineStart.size());
  const std::string replayed = BehaviourSettingsText(ReadLinkSettings(&kEnvironment));
  if (recorded != replayed) {
    err << ErrorLine("warning: " + sessionName + " was recorded with " + recorded +
                     ", this replay runs with " + replayed);
  }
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
  std::string error;
  const std::unique_ptr<io::InputLines> session = io::InputLines::Open(options->input, error);
  if (!session) {
    err << ErrorLine(error);
    return 1;
  }

  // The comment lines that open the session, read before the link is made: a recording's
  // header names the settings it was made with.
  std::vector<std::pair<long, std::string>> opening;
  std::string line;
  std::string openingText;
  while (opening.size() < kOpeningLines && session->Next(line)) {
    opening.emplace_back(session->LineNumber(), line);
    if (!StartsWith(line, "#")) break;
    openingText += line + '\n';
  }
  // A recording made in another inflow table mode replays in it, unless told otherwise.
  CommandLine link = *options;
  if (link.inflowTables.empty()) {
    if (const auto recorded = RecordedInflowTables(openingText)) link.inflowTables = *recorded;
  }
  ApplyLinkOptions(link);
  // A server script or a COM server that cannot be had ends the command in HostMain.
  std::unique_ptr<LinkDoor> door = makeDoor(MakeServerFactory(options->server, out, err));
  if (options->server.trace) door = MarkingUnknownNames(std::move(door), out);

  bool recorded = false;  // the session begins with a recording's header
  const auto play = [&](long lineNumber, const std::string& text) -> std::optional<int> {
    // A recording's header: its .expected begins with the same lines.
    if (lineNumber == 1 && StartsWith(text, kHeaderStart)) {
      recorded = true;
      out << text << '\n';
      return std::nullopt;
    }
    if (lineNumber == 2 && recorded && StartsWith(text, kSettingsLineStart)) {
      out << text << '\n';
      WarnOfOtherSettings(text, session->Name(), err);
      return std::nullopt;
    }
    std::optional<Call> call;
    try {
      call = ParseCall(text);
    } catch (const MalformedLine& malformed) {
      out.flush();
      err << ErrorLine(session->Name() + ":" + std::to_string(lineNumber) + ": " + malformed.what);
      return 2;
    }
    if (!call) return std::nullopt;
    std::vector<std::string> rendering;
    const HResult hr = Perform(*door, *call, rendering);
    PrintOutcome(*call, hr, rendering, out);
    return std::nullopt;
  };
  for (const auto& [lineNumber, text] : opening) {
    if (const std::optional<int> status = play(lineNumber, text)) return *status;
  }
  while (session->Next(line)) {
    if (const std::optional<int> status = play(session->LineNumber(), line)) return *status;
  }
  if (!session->Notice().empty()) {
    out.flush();
    err << ErrorLine(session->Notice());
  }
  out.flush();
  return 0;
}

}  // namespace corvane::host
