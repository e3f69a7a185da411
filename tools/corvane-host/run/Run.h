#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "corvane-host/replay/Replay.h"

namespace corvane::host {

// `corvane-host run [OPTIONS] CASE` (kRunCommand), with args the words after "run": plays a
// whole coupled prediction of the case file through the link's five methods. Returns the exit
// status: 0 when every step ran (or for --help), 1 when the run cannot start, 2 for a malformed
// case file or one that does not fit its model, 3 when the prediction stopped early (the link
// lost its server, or a property call failed). A server that cannot be had throws, as for
// ReplayMain.
int RunMain(const std::vector<std::string>& args, const DoorMaker& makeDoor, std::ostream& out,
            std::ostream& err);

}  // namespace corvane::host
