#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "corvane-host/replay/Replay.h"

namespace corvane::host {

// The tool's command line, args the words after the program's name: `replay` and `run` with
// their options, `--help`, `-h` or `help [COMMAND]` (the help on standard output, exit status
// 0), `--version`. A wrong call writes what is wrong and a short usage line on standard error
// and returns 1; otherwise the command's exit status.
int HostMain(const std::vector<std::string>& args, const DoorMaker& makeDoor, std::ostream& out,
             std::ostream& err);

}  // namespace corvane::host
