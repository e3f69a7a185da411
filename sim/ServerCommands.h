#pragma once

#include <string>

#include "sim/ServerState.h"

namespace corvane::sim {

// Runs one DoCommand of the protocol (any letter case) on the server's state; throws Failure,
// or TankError when a tank cannot give what the command asks.
void RunCommand(ServerState& s, const std::string& command);

}  // namespace corvane::sim
