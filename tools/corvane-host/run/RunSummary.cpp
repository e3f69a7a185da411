#include "corvane-host/run/RunSummary.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <numeric>
#include <type_traits>

#include "platform/ForwardingServer.h"

namespace corvane::host {

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::duration d) {
  return std::chrono::duration<double>(d).count();
}

// What an interval that times nothing measures: the clock's own share of every timed call. The
// median of a few tries, so that one preempted try does not decide it.
double ClockCost() {
  constexpr int kTries = 31;
  double tries[kTries];
  for (double& t : tries) {
    const auto start = Clock::now();
    t = Seconds(Clock::now() - start);
  }
  std::nth_element(tries, tries + kTries / 2, tries + kTries);
  return tries[kTries / 2];
}

class CountingServer : public ForwardingServer {
 public:
  CountingServer(std::unique_ptr<OpenServer> inner, std::shared_ptr<ServerStats> stats)
      : ForwardingServer(std::move(inner)), stats_(std::move(stats)), clockCost_(ClockCost()) {}
  std::int32_t DoCommand(const std::string& command) override {
    return Counted(stats_->main, [&] { return ForwardingServer::DoCommand(command); });
  }
  void SetValue(const std::string& tag, std::int16_t value) override {
    Counted(stats_->main, [&] {
      ForwardingServer::SetValue(tag, value);
      return 0;
    });
  }
  void SetValue(const std::string& tag, double value) override {
    Counted(stats_->main, [&] {
      ForwardingServer::SetValue(tag, value);
      return 0;
    });
  }
  std::string GetValue(const std::string& tag) override {
    return Counted(stats_->main, [&] { return ForwardingServer::GetValue(tag); });
  }
  std::int32_t GetLastError(const std::string& appName) override {
    return Counted(stats_->error, [&] { return ForwardingServer::GetLastError(appName); });
  }
  std::string GetErrorDescription(std::int32_t code) override {
    return Counted(stats_->error, [&] { return ForwardingServer::GetErrorDescription(code); });
  }

 private:
  // Counts the call, and times it when the sample picks it. The sample is drawn by a small
  // generator rather than every n-th call, so that it cannot fall into step with the host's
  // fixed pattern of calls.
  template <typename F>
  std::invoke_result_t<F> Counted(ServerStats::Kind& kind, F&& f) {
    ++kind.calls;
    sample_ ^= sample_ << 13;
    sample_ ^= sample_ >> 17;
    sample_ ^= sample_ << 5;
    if (sample_ % ServerStats::kTimedOneIn != 0) return f();
    ++kind.timedCalls;
    struct Stop {
      ServerStats::Kind& kind;
      Clock::time_point start;
      double clockCost;
      ~Stop() { kind.timedSeconds += Seconds(Clock::now() - start) - clockCost; }
    } stop{kind, Clock::now(), clockCost_};
    return f();
  }

  std::shared_ptr<ServerStats> stats_;
  double clockCost_;
  std::uint32_t sample_ = 2463534242u;
};

class Counting : public WrappingFactory {
 public:
  Counting(std::unique_ptr<OpenServerFactory> inner, std::shared_ptr<ServerStats> stats)
      : WrappingFactory(std::move(inner)), stats_(std::move(stats)) {}

 protected:
  std::unique_ptr<OpenServer> Wrap(std::unique_ptr<OpenServer> server) override {
    return std::make_unique<CountingServer>(std::move(server), stats_);
  }

 private:
  std::shared_ptr<ServerStats> stats_;
};

ServerStats::Kind KindSince(const ServerStats::Kind& now, const ServerStats::Kind& earlier) {
  return {now.calls - earlier.calls, now.timedCalls - earlier.timedCalls,
          now.timedSeconds - earlier.timedSeconds};
}

double KindSeconds(const ServerStats::Kind& kind) {
  if (kind.timedCalls == 0) return 0;
  return std::max(0.0, kind.timedSeconds) * static_cast<double>(kind.calls) /
         static_cast<double>(kind.timedCalls);
}

// "the median step M ms, the slowest S ms (step N)" of the steps' seconds.
std::string MedianAndSlowest(const std::vector<double>& seconds) {
  std::vector<double> sorted = seconds;
  const auto middle = sorted.begin() + static_cast<std::ptrdiff_t>(sorted.size() / 2);
  std::nth_element(sorted.begin(), middle, sorted.end());
  const auto slowest = std::max_element(seconds.begin(), seconds.end());
  char buf[160];
  std::snprintf(buf, sizeof buf, "the median step %.3f ms, the slowest %.3f ms (step %ld)",
                1e3 * *middle, 1e3 * *slowest, static_cast<long>(slowest - seconds.begin()) + 1);
  return buf;
}

}  // namespace

ServerStats ServerStats::Since(const ServerStats& earlier) const {
  ServerStats s;
  s.main = KindSince(main, earlier.main);
  s.error = KindSince(error, earlier.error);
  return s;
}

double ServerStats::EstimatedSeconds() const {
  return KindSeconds(main) + KindSeconds(error);
}

std::unique_ptr<OpenServerFactory> CountingFactory(std::unique_ptr<OpenServerFactory> inner,
                                                   std::shared_ptr<ServerStats> stats) {
  return std::make_unique<Counting>(std::move(inner), std::move(stats));
}

std::optional<double> ThreadCpuSeconds() {
#ifdef _WIN32
  return std::nullopt;
#else
  timespec now{};
  if (clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now) != 0) return std::nullopt;
  return static_cast<double>(now.tv_sec) + 1e-9 * static_cast<double>(now.tv_nsec);
#endif
}

std::string StepSummary(const std::vector<double>& stepSeconds,
                        const std::vector<double>& stepCpuSeconds, const ServerStats& server) {
  const int steps = static_cast<int>(stepSeconds.size());
  if (steps == 0) return {};
  const double seconds = std::accumulate(stepSeconds.begin(), stepSeconds.end(), 0.0);
  const double serverSeconds = std::min(server.EstimatedSeconds(), seconds);
  // Each figure is rounded first and the totals are the sums of the rounded parts, so that the
  // line adds up as a reader checks it.
  const long perStepCalls = std::lround(static_cast<double>(server.main.calls) / steps);
  const long perStepErrorCalls = std::lround(static_cast<double>(server.error.calls) / steps);
  const long serverMicroseconds = std::lround(1e6 * serverSeconds / steps);
  const long hostMicroseconds = std::lround(1e6 * (seconds - serverSeconds) / steps);
  char buf[480];
  std::snprintf(buf, sizeof buf,
                "Per time step: %ld server calls (%ld DoCommand, SetValue or GetValue, %ld "
                "GetLastError or GetErrorDescription), %.3f ms in all, %.3f ms in the server "
                "(one call in %ld timed), %.3f ms in the link and this host; ",
                perStepCalls + perStepErrorCalls, perStepCalls, perStepErrorCalls,
                (serverMicroseconds + hostMicroseconds) / 1e3, serverMicroseconds / 1e3,
                ServerStats::kTimedOneIn, hostMicroseconds / 1e3);
  std::string line = buf + MedianAndSlowest(stepSeconds);
  if (stepCpuSeconds.size() == stepSeconds.size()) {
    line += "; by the CPU time of the thread, " + MedianAndSlowest(stepCpuSeconds);
  }
  return line + ".\n";
}

}  // namespace corvane::host
