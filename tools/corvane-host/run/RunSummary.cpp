#include "corvane-host/run/RunSummary.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <type_traits>

#include "platform/ForwardingServer.h"

namespace corvane::host {

namespace {

using Clock = std::chrono::steady_clock;

class CountingServer : public ForwardingServer {
 public:
  CountingServer(std::unique_ptr<OpenServer> inner, std::shared_ptr<ServerStats> stats)
      : ForwardingServer(std::move(inner)), stats_(std::move(stats)) {}
  std::int32_t DoCommand(const std::string& command) override {
    return Timed(true, [&] { return ForwardingServer::DoCommand(command); });
  }
  void SetValue(const std::string& tag, std::int16_t value) override {
    Timed(true, [&] {
      ForwardingServer::SetValue(tag, value);
      return 0;
    });
  }
  void SetValue(const std::string& tag, double value) override {
    Timed(true, [&] {
      ForwardingServer::SetValue(tag, value);
      return 0;
    });
  }
  std::string GetValue(const std::string& tag) override {
    return Timed(true, [&] { return ForwardingServer::GetValue(tag); });
  }
  std::int32_t GetLastError(const std::string& appName) override {
    return Timed(false, [&] { return ForwardingServer::GetLastError(appName); });
  }
  std::string GetErrorDescription(std::int32_t code) override {
    return Timed(false, [&] { return ForwardingServer::GetErrorDescription(code); });
  }

 private:
  template <typename F>
  std::invoke_result_t<F> Timed(bool main, F&& f) {
    const auto start = Clock::now();
    ++(main ? stats_->calls : stats_->errorCalls);
    struct Stop {
      ServerStats& s;
      Clock::time_point start;
      ~Stop() { s.seconds += std::chrono::duration<double>(Clock::now() - start).count(); }
    } stop{*stats_, start};
    return f();
  }
  std::shared_ptr<ServerStats> stats_;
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

}  // namespace

std::unique_ptr<OpenServerFactory> CountingFactory(std::unique_ptr<OpenServerFactory> inner,
                                                   std::shared_ptr<ServerStats> stats) {
  return std::make_unique<Counting>(std::move(inner), std::move(stats));
}

std::string StepSummary(int steps, long calls, long errorCalls, double seconds,
                        double serverSeconds) {
  // Each figure is rounded first and the totals are the sums of the rounded parts, so that the
  // line adds up as a reader checks it.
  const long perStepCalls = std::lround(static_cast<double>(calls) / steps);
  const long perStepErrorCalls = std::lround(static_cast<double>(errorCalls) / steps);
  const long serverMicroseconds = std::lround(1e6 * serverSeconds / steps);
  const long hostMicroseconds = std::lround(1e6 * (seconds - serverSeconds) / steps);
  char buf[320];
  std::snprintf(buf, sizeof buf,
                "Per time step: %ld server calls (%ld DoCommand, SetValue or GetValue, %ld "
                "GetLastError or GetErrorDescription), %.3f ms in all, %.3f ms in the server, "
                "%.3f ms in the link and this host.\n",
                perStepCalls + perStepErrorCalls, perStepCalls, perStepErrorCalls,
                (serverMicroseconds + hostMicroseconds) / 1e3, serverMicroseconds / 1e3,
                hostMicroseconds / 1e3);
  return buf;
}

}  // namespace corvane::host
