#pragma once

#include <string>

#include "sim/ServerProtocol.h"
#include "sim/ServerState.h"

namespace corvane::sim {

// SetValue and GetValue of one tag of the protocol on the server's state; each throws Failure
// when the tag is unknown, the value is refused or the tag holds nothing to answer.
void SetTagValue(ServerState& s, const std::string& tag, const Value& v);
std::string TagValue(ServerState& s, const std::string& tag);

}  // namespace corvane::sim
