#pragma once

#include <memory>
#include <string>

#include "platform/OpenServer.h"

namespace corvane::host {

// The server's share of a run, for the summary.
struct ServerStats {
  long calls = 0;       // DoCommand, SetValue and GetValue
  long errorCalls = 0;  // GetLastError and GetErrorDescription
  double seconds = 0;   // in all of them
};

// Passes every call on, counting the calls and the time spent in them into stats.
std::unique_ptr<OpenServerFactory> CountingFactory(std::unique_ptr<OpenServerFactory> inner,
                                                   std::shared_ptr<ServerStats> stats);

// The summary line of the time steps: server calls per step (every one, then the two kinds),
// and milliseconds per step, in all, in the server, and in the link and the host.
std::string StepSummary(int steps, long calls, long errorCalls, double seconds,
                        double serverSeconds);

}  // namespace corvane::host
