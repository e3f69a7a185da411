#pragma once

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "corvane-host/shared/ServerChoice.h"
#include "io/InputFile.h"

namespace corvane::host {

// What a command of the tool takes on its command line besides the server options.
struct CommandSyntax {
  const char* name;        // "replay", "run"
  const char* operand;     // the one path, as the usage names it: "SESSION", "CASE"
  const char* summary;     // what the command does, in the tool's help
  const char* usage;       // the usage line, without the line break
  const char* help;        // what --help prints after the usage line
  const char* input;       // what the one path names, for "one session only"
  bool scriptServer;       // --server script:FILE
  bool predictionOptions;  // --quiet, --strict, --recover, --refine K, --results FILE, --plot FILE
};

extern const CommandSyntax kReplayCommand;
extern const CommandSyntax kRunCommand;

// The most halvings of the step --refine takes (each doubles the run's steps).
inline constexpr int kMostRefinements = 8;

struct CommandLine {
  ServerOptions server;
  bool quiet = false;
  bool strict = false;   // a mapping to an MBAL well or layer the model lacks is an error
  bool recover = false;  // after a server failure, initialise the model again and go on
  std::string results;
  std::string plot;
  std::string table;         // --table FILE
  std::string input;         // the session or case file; "-" for standard input
  std::string record;        // --record DIR
  std::string inflowTables;  // --inflow-tables MODE
  int refine = 0;            // --refine K: the step length halved K times
  bool help = false;         // --help or -h: print CommandHelp and do nothing else
};

// The usage line and the help of the command, as --help prints them.
std::string CommandHelp(const CommandSyntax& command);

// Reads the words after the command's name. An argument that starts with "--" is an option;
// any other is the input path. nullopt after writing to err what is wrong and the usage line.
// With --help or -h anywhere the rest is not read.
std::optional<CommandLine> ReadCommandLine(const std::vector<std::string>& args,
                                           const CommandSyntax& command, std::ostream& err);

// The text of the command's input file, or of standard input for "-".
io::InputText ReadInput(const std::string& path);

// What --record DIR does: CORVANE_RECORD=DIR for this process, which every link reads when it
// is created (the native tool's, and the one inside the DLL).
void RecordInto(const std::string& folder);

// What --inflow-tables MODE does: CORVANE_INFLOW_TABLES=MODE for this process, read as
// RecordInto's variable is.
void InflowTablesOf(const std::string& mode);

// The options every command applies to the process before its link is created.
void ApplyLinkOptions(const CommandLine& line);

}  // namespace corvane::host
