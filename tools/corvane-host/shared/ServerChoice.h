#pragma once

#include <memory>
#include <ostream>
#include <string>

#include "platform/OpenServer.h"

namespace corvane::host {

// What answers as the reservoir program's automation server when the link creates it.
struct ServerOptions {
  enum class Kind { Sim, None, Script };
  Kind kind = Kind::Sim;
  std::string scriptFile;  // for Kind::Script
  bool trace = false;      // print every server call to the trace stream
  long failCall = 0;       // the N-th DoCommand/SetValue/GetValue fails with code 99; 0 = none
};

// The factory the link creates its server objects with. Trace lines go to trace. The objects it
// creates may outlive it; once it is gone their release at the end of the session is not traced.
std::unique_ptr<OpenServerFactory> MakeServerFactory(const ServerOptions& options,
                                                     std::ostream& trace);

}  // namespace corvane::host
