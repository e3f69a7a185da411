#include <gtest/gtest.h>

#include <memory>

#include "corvane-host/run/RunSummary.h"
#include "corvane-host/shared/ScriptedServer.h"

namespace corvane::host {
namespace {

// Every call to the server is counted, the error calls that follow a set or a read too, and the
// summary line gives the whole count per step beside each kind's.
TEST(RunSummary, CountsEveryServerCallAndEachKind) {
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
  EXPECT_EQ(stats->calls, 4);
  EXPECT_EQ(stats->errorCalls, 4);

  EXPECT_EQ(StepSummary(2, 8, 6, 0.004, 0.001),
            "Per time step: 7 server calls (4 DoCommand, SetValue or GetValue, 3 GetLastError "
            "or GetErrorDescription), 2.000 ms in all, 0.500 ms in the server, 1.500 ms in the "
            "link and this host.\n");
}

// Figures that do not divide evenly: 371.4 and 288.4 calls, 0.1933 and 0.2013 ms. The totals
// are the sums of the rounded parts, so the line adds up (660 calls and 0.395 ms would not).
TEST(RunSummary, TotalsAddUpAfterRounding) {
  EXPECT_EQ(StepSummary(60, 22284, 17304, 0.02368, 0.0116),
            "Per time step: 659 server calls (371 DoCommand, SetValue or GetValue, 288 "
            "GetLastError or GetErrorDescription), 0.394 ms in all, 0.193 ms in the server, "
            "0.201 ms in the link and this host.\n");
}

}  // namespace
}  // namespace corvane::host
