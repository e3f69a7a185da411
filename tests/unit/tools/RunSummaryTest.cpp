#include <gtest/gtest.h>

#include <memory>

#include "corvane-host/run/RunSummary.h"
#include "corvane-host/shared/ScriptedServer.h"

namespace corvane::host {
namespace {

// Every call to the server is counted, the error calls that follow a set or a read too, and a
// sample of each kind is timed: about one call in kTimedOneIn.
TEST(RunSummary, CountsEveryServerCallAndTimesASampleOfEachKind) {
  auto stats = std::make_shared<ServerStats>();
  const std::unique_ptr<OpenServerFactory> factory =
      CountingFactory(std::make_unique<ScriptedServerFactory>(ServerScript{}), stats);
  const std::unique_ptr<OpenServer> server = factory->Create("PX32.OpenServer.1", {});
  ASSERT_TRUE(server);
  server->DoCommand("MBAL.RL.DOSTEP");
  server->SetValue("MBAL.X", std::int16_t{1});
  server->GetLastError("MBAL");
  server->SetValue("MBAL.X", 2.0);
  server->GetLastError("MBAL");
  server->GetValue("MBAL.X");
  server->GetLastError("MBAL");
  server->GetErrorDescription(1);
  EXPECT_EQ(stats->main.calls, 4);
  EXPECT_EQ(stats->error.calls, 4);

  const ServerStats before = *stats;
  constexpr long kCalls = 16000;
  for (long i = 0; i < kCalls; ++i) server->GetLastError("MBAL");
  const ServerStats since = stats->Since(before);
  EXPECT_EQ(since.main.calls, 0);
  EXPECT_EQ(since.error.calls, kCalls);
  // The sample is drawn, not every n-th call: about kCalls / kTimedOneIn, not exactly.
  EXPECT_GT(since.error.timedCalls, kCalls / ServerStats::kTimedOneIn * 8 / 10);
  EXPECT_LT(since.error.timedCalls, kCalls / ServerStats::kTimedOneIn * 12 / 10);
}

// The timed seconds of each kind stand for all its calls.
TEST(RunSummary, EstimatesEachKindFromItsTimedCalls) {
  ServerStats s;
  s.main = {1000, 50, 0.002};
  s.error = {400, 20, 0.0001};
  EXPECT_DOUBLE_EQ(s.EstimatedSeconds(), 0.04 + 0.002);
  // A kind with no timed call adds nothing, and the clock's cost taken off leaves no negative.
  s.main = {10, 0, 0};
  s.error = {10, 1, -1e-9};
  EXPECT_DOUBLE_EQ(s.EstimatedSeconds(), 0);
}

// The totals are the sums of the rounded parts (371.4 and 288.4 calls, 0.1933 and 0.2013 ms), so
// the line adds up; the median and the slowest step come with the slowest step's number, by the
// wall clock and, given one CPU time per step, by the thread's CPU time: here step 2 was slow
// only by the wall clock (it waited for the processor), step 1 by both.
TEST(RunSummary, TotalsAddUpAfterRoundingAndTheSlowestStepIsNamed) {
  std::vector<double> steps(60, 0.0003);
  steps[0] = 0.0020;
  steps[1] = 0.00444;
  steps[7] = 0.0001;
  std::vector<double> cpu(60, 0.00029);
  cpu[0] = 0.0019;
  ServerStats server;
  server.main = {22284, 22284, 0.0116};
  server.error = {17304, 17304, 0};
  const std::string line =
      "Per time step: 659 server calls (371 DoCommand, SetValue or GetValue, 288 "
      "GetLastError or GetErrorDescription), 0.394 ms in all, 0.193 ms in the server (one "
      "call in 16 timed), 0.201 ms in the link and this host; the median step 0.300 ms, "
      "the slowest 4.440 ms (step 2)";
  EXPECT_EQ(StepSummary(steps, cpu, server),
            line +
                "; by the CPU time of the thread, the median step 0.290 ms, the slowest "
                "1.900 ms (step 1).\n");
  // Without a CPU time for every step (a platform that does not keep it) the line has none.
  for (const std::vector<double>& without : {std::vector<double>{}, std::vector<double>(59, 0.0)}) {
    EXPECT_EQ(StepSummary(steps, without, server), line + ".\n");
  }
  EXPECT_EQ(StepSummary({}, {}, server), "");
}

}  // namespace
}  // namespace corvane::host
