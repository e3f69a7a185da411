#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/OpenServer.h"

namespace corvane::host {

// The server's share of a run, for the summary. Every call is counted; one call in
// kTimedOneIn of each kind is timed, so that the clock costs the run little, and the server's
// time is estimated from those.
struct ServerStats {
  static constexpr long kTimedOneIn = 16;
  // Per kind: DoCommand, SetValue and GetValue; GetLastError and GetErrorDescription.
  struct Kind {
    long calls = 0;
    long timedCalls = 0;
    double timedSeconds = 0;  // in the timed calls, less the clock's own cost
  };
  Kind main;
  Kind error;

  // The counts and times since `earlier`, a copy of these stats taken before.
  ServerStats Since(const ServerStats& earlier) const;
  // The estimated seconds in all calls: each kind's timed seconds scaled to all its calls.
  double EstimatedSeconds() const;
};

// Passes every call on, counting the calls and timing a sample of them into stats.
std::unique_ptr<OpenServerFactory> CountingFactory(std::unique_ptr<OpenServerFactory> inner,
                                                   std::shared_ptr<ServerStats> stats);

// The CPU seconds the calling thread has used so far, on platforms that count them finely
// (POSIX); nullopt elsewhere (Windows counts them in scheduler ticks of about 16 ms, too coarse
// for a step).
std::optional<double> ThreadCpuSeconds();

// The summary line of the time steps, from each step's wall-clock seconds and the server's
// share of them: server calls per step (every one, then the two kinds), milliseconds per step in
// all, in the server (estimated) and in the link and the host, then the median and the slowest
// step. With each step's CPU seconds of the thread that ran it (stepCpuSeconds, one per step),
// the median and the slowest step by CPU time too: a step slow by the wall clock but not by its
// CPU time waited for the processor (another process had it), and did no more work.
std::string StepSummary(const std::vector<double>& stepSeconds,
                        const std::vector<double>& stepCpuSeconds, const ServerStats& server);

}  // namespace corvane::host
