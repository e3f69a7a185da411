#include "corvane-host/shared/CommandLine.h"

#include <cstdlib>
#include <iostream>

#include "core/Text.h"
#include "corvane-host/shared/TextFormat.h"
#include "platform/Recordings.h"
#include "platform/Settings.h"

namespace corvane::host {

const CommandSyntax kReplayCommand = {
    "replay",
    "SESSION",
    "plays a host session script",
    "usage: corvane-host replay [--server sim|none|script:FILE] [--trace] [--fail-call N]\n"
    "                           [--record DIR] [--inflow-tables MODE] SESSION",
    "Plays a host session script, one property call per line, and prints each call's HResult\n"
    "and parameters on standard output; SESSION \"-\" reads standard input. docs/replay.md\n"
    "describes the script.\n"
    "\n"
    "  --server sim|none|script:FILE\n"
    "                   what answers as the reservoir server: the simulated one (the default),\n"
    "                   none, or the scripted answers of FILE\n"
    "  --trace          prints every call to the reservoir server\n"
    "  --fail-call N    makes the N-th call to the reservoir server fail (from 1)\n"
    "  --record DIR     records the session into DIR (docs/replay.md)\n"
    "  --inflow-tables MODE\n"
    "                   exact, graded or step-average (docs/coupling.md); a recording's own\n"
    "                   mode is taken when none is given\n"
    "  -h, --help       prints this help\n"
    "\n"
    "Exit status: 0 when every line was played, 1 for a wrong call or a file that cannot be\n"
    "read, 2 for a malformed line.\n",
    "session",
    true,
    false};

const CommandSyntax kRunCommand = {
    "run",
    "CASE",
    "plays a coupled prediction of a case file",
    "usage: corvane-host run [--server sim|none] [--trace] [--fail-call N] [--record DIR]\n"
    "                        [--inflow-tables MODE] [--refine K] [--quiet] [--strict]\n"
    "                        [--recover] [--results FILE] [--plot FILE] [--table FILE] CASE",
    "Plays a whole coupled prediction of a case file on the simulated reservoir server: a table\n"
    "of the steps on standard output, the server's results file and an SVG plot.\n"
    "docs/prediction-cases.md describes the case file.\n"
    "\n"
    "  --server sim|none\n"
    "                   the simulated reservoir server (the default) or none\n"
    "  --trace          prints every call to the reservoir server\n"
    "  --fail-call N    makes the N-th call to the reservoir server fail (from 1)\n"
    "  --record DIR     records the session into DIR (docs/replay.md)\n"
    "  --inflow-tables MODE\n"
    "                   exact, graded or step-average (docs/coupling.md)\n"
    "  --refine K       runs the case again with the step halved up to K times and prints,\n"
    "                   per tank, the cumulatives and pressure at the end and the estimated\n"
    "                   error of the step length\n"
    "  --quiet          leaves out the progress lines on standard error\n"
    "  --strict         makes a layer mapped to an MBAL well or layer the model lacks an error\n"
    "  --recover        after a failure of the reservoir server, initialises the model again\n"
    "                   and plays the prediction again from step 1\n"
    "  --results FILE   the results file (default: the case's \"results\", else out/CASE.mbr)\n"
    "  --plot FILE      the plot (default: the case's \"plot\", else out/CASE.svg)\n"
    "  --table FILE     also writes the step table as CSV, one row per step and layer (default:\n"
    "                   the case's \"table\", else none)\n"
    "  -h, --help       prints this help\n"
    "\n"
    "Exit status: 0 when every step ran and the results were saved, 1 for a wrong call or a\n"
    "file that cannot be read, 2 for a malformed case file or one that does not fit its model,\n"
    "3 when the prediction stopped early.\n",
    "case file",
    false,
    true};

std::string CommandHelp(const CommandSyntax& command) {
  return std::string(command.usage) + "\n\n" + command.help;
}

std::optional<CommandLine> ReadCommandLine(const std::vector<std::string>& args,
                                           const CommandSyntax& command, std::ostream& err) {
  CommandLine line;
  for (const std::string& arg : args) {
    if (arg == "--help" || arg == "-h") {
      line.help = true;
      return line;
    }
  }
  const auto wrong = [&](const std::string& what) {
    err << ErrorLine(what) << command.usage << '\n';
    return std::nullopt;
  };
  bool haveInput = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    const bool hasValue = i + 1 < args.size();
    if (arg == "--trace") {
      line.server.trace = true;
    } else if (arg == "--server" && hasValue) {
      const std::string& kind = args[++i];
      if (kind == "sim") {
        line.server.kind = ServerOptions::Kind::Sim;
      } else if (kind == "none") {
        line.server.kind = ServerOptions::Kind::None;
      } else if (command.scriptServer && kind.rfind("script:", 0) == 0 && kind.size() > 7) {
        line.server.kind = ServerOptions::Kind::Script;
        line.server.scriptFile = kind.substr(7);
      } else {
        const char* kinds = command.scriptServer ? "sim, none or script:FILE" : "sim or none";
        return wrong(std::string("--server takes ") + kinds + ", not \"" + InputExcerpt(kind) +
                     "\"");
      }
    } else if (arg == "--fail-call" && hasValue) {
      const std::string& count = args[++i];
      char* end = nullptr;
      const long n = std::strtol(count.c_str(), &end, 10);
      if (count.empty() || *end != '\0' || n < 1) {
        return wrong("--fail-call takes a whole number from 1, not \"" + InputExcerpt(count) +
                     "\"");
      }
      line.server.failCall = n;
    } else if (arg == "--record" && hasValue) {
      line.record = args[++i];
    } else if (arg == "--inflow-tables" && hasValue) {
      const std::string& mode = args[++i];
      if (!InflowTableModeFromName(mode)) {
        return wrong("--inflow-tables takes exact, graded or step-average, not \"" +
                     InputExcerpt(mode) + "\"");
      }
      line.inflowTables = mode;
    } else if (command.predictionOptions && arg == "--refine" && hasValue) {
      const std::string& count = args[++i];
      char* end = nullptr;
      const long k = std::strtol(count.c_str(), &end, 10);
      if (count.empty() || *end != '\0' || k < 1 || k > kMostRefinements) {
        return wrong("--refine takes a whole number from 1 to " + std::to_string(kMostRefinements) +
                     ", not \"" + InputExcerpt(count) + "\"");
      }
      line.refine = static_cast<int>(k);
    } else if (command.predictionOptions && arg == "--quiet") {
      line.quiet = true;
    } else if (command.predictionOptions && arg == "--recover") {
      line.recover = true;
    } else if (command.predictionOptions && arg == "--strict") {
      line.strict = true;
    } else if (command.predictionOptions && arg == "--results" && hasValue) {
      line.results = args[++i];
    } else if (command.predictionOptions && arg == "--plot" && hasValue) {
      line.plot = args[++i];
    } else if (command.predictionOptions && arg == "--table" && hasValue) {
      line.table = args[++i];
    } else if (arg.rfind("--", 0) == 0) {
      return wrong("unknown or incomplete option " + InputExcerpt(arg));
    } else if (haveInput) {
      return wrong(std::string("one ") + command.input + " only, not also \"" + InputExcerpt(arg) +
                   "\"");
    } else {
      line.input = arg;
      haveInput = true;
    }
  }
  if (!haveInput) return wrong(std::string("no ") + command.operand + " given");
  return line;
}

io::InputText ReadInput(const std::string& path) {
  if (path == "-") return io::ReadInputStream(std::cin, "<stdin>");
  return io::ReadInputFile(path);
}

namespace {

void SetEnvironment(const char* variable, const std::string& value) {
#ifdef _WIN32
  _putenv_s(variable, value.c_str());
#else
  setenv(variable, value.c_str(), 1);
#endif
}

}  // namespace

void RecordInto(const std::string& folder) {
  SetEnvironment(kRecordVariable, folder);
}

void InflowTablesOf(const std::string& mode) {
  SetEnvironment(std::string(kInflowTablesSetting.environment).c_str(), mode);
}

void ApplyLinkOptions(const CommandLine& line) {
  if (!line.record.empty()) RecordInto(line.record);
  if (!line.inflowTables.empty()) InflowTablesOf(line.inflowTables);
}

}  // namespace corvane::host
