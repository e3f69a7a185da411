#include "corvane-host/cli/HostMain.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "CorvaneVersion.h"
#include "core/CaughtException.h"
#include "core/Text.h"
#include "corvane-host/run/Run.h"
#include "corvane-host/shared/CommandLine.h"
#include "corvane-host/shared/TextFormat.h"

namespace corvane::host {

namespace {

constexpr const char* kVersion = "corvane-host " CORVANE_VERSION_TEXT "\n";

const CommandSyntax* const kCommands[] = {&kReplayCommand, &kRunCommand};

// The usage line of a call that names no command, or a wrong one.
std::string ShortUsage() {
  std::string names;
  for (const CommandSyntax* command : kCommands) {
    if (!names.empty()) names += '|';
    names += command->name;
  }
  return "usage: corvane-host " + names + " [OPTIONS] FILE   (corvane-host --help tells more)\n";
}

std::string ToolHelp() {
  std::vector<std::pair<std::string, std::string>> calls;
  for (const CommandSyntax* command : kCommands) {
    calls.emplace_back(std::string(command->name) + " [OPTIONS] " + command->operand,
                       command->summary);
  }
  calls.emplace_back("help [COMMAND]", "prints this help, or the command's");
  calls.emplace_back("--version", "prints the version");
  std::size_t width = 0;
  for (const auto& call : calls) width = std::max(width, call.first.size());

  std::string help =
      "corvane-host drives the Corvane link as a host would, through the link's five methods,\n"
      "with the simulated reservoir server answering for MBAL.\n"
      "\n"
      "commands:\n";
  for (const auto& [call, summary] : calls) {
    help += "  corvane-host " + call + std::string(width - call.size() + 3, ' ') + summary + '\n';
  }
  for (const CommandSyntax* command : kCommands) help += "\n" + CommandHelp(*command);
  return help;
}

int CommandMain(const std::vector<std::string>& args, const DoorMaker& makeDoor, std::ostream& out,
                std::ostream& err) {
  if (args.empty()) {
    err << ShortUsage();
    return 1;
  }
  const std::string& first = args[0];
  const std::vector<std::string> rest(args.begin() + 1, args.end());
  if (first == "help" && !rest.empty()) {
    for (const CommandSyntax* command : kCommands) {
      if (rest.size() == 1 && rest[0] == command->name) {
        out << CommandHelp(*command);
        return 0;
      }
    }
    err << ErrorLine("help takes one command, replay or run") << ShortUsage();
    return 1;
  }
  const bool help = first == "help" || first == "--help" || first == "-h";
  if ((help || first == "--version") && !rest.empty()) {
    err << ErrorLine(first + " takes nothing after it, not \"" + rest[0] + "\"") << ShortUsage();
    return 1;
  }
  if (help) {
    out << ToolHelp();
    return 0;
  }
  if (first == "--version") {
    out << kVersion;
    return 0;
  }
  if (first == "replay") return ReplayMain(rest, makeDoor, out, err);
  if (first == "run") return RunMain(rest, makeDoor, out, err);
  err << ErrorLine("unknown command \"" + InputExcerpt(first) + "\"") << ShortUsage();
  return 1;
}

}  // namespace

int HostMain(const std::vector<std::string>& args, const DoorMaker& makeDoor, std::ostream& out,
             std::ostream& err) {
  // Nothing the tool meets ends its process: an allocation failure (a huge file, a huge dialog)
  // or any other failure that reaches this far is one error line and exit status 1.
  try {
    return CommandMain(args, makeDoor, out, err);
  } catch (...) {
    const CaughtException caught = ClassifyCurrentException();
    out.flush();
    if (caught.kind == CaughtException::Kind::OutOfMemory) {
      err << ErrorLine("out of memory");
    } else {
      err << ErrorLine(caught.text != nullptr ? caught.text : "internal error");
    }
  }
  return 1;
}

}  // namespace corvane::host
