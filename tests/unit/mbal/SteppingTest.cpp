#include <gtest/gtest.h>

#include "mbal/Connection.h"
#include "mbal/FakeServer.h"
#include "mbal/Stepping.h"
#include "state/Sizing.h"

namespace corvane {
namespace {

using testing::ErrorOf;
using testing::FakeLink;
using Strings = std::vector<std::string>;

void Prepare(FakeLink& f) {
  InitialiseLink(f.link, f.dialog);
  f.link.MaxTimeStep = 2;
  ResizeStorage(f.link);
  f.link.TimeInDays[2] = 60.25;
  f.link.MbalModelHandle = 4;
  f.link.MbalStartTime = 36526.1;
  f.server.log.clear();
}

struct SteppingTest : ::testing::Test {
  void SetUp() override { Prepare(f); }
  FakeLink f;
  std::int16_t num = 9;
  double value = 1.5;
};

TEST_F(SteppingTest, StepsMbalToTheTimeOfTheCurrentStep) {
  f.link.CurrentTimeStep = 2;
  SetGoToNextTimeStep(f.link, num, value);
  f.link.CurrentTimeStep = 0;
  SetGoToNextTimeStep(f.link, num, value);
  EXPECT_EQ(f.server.Traffic(),
            (Strings{"set MBAL.RL.SMBRESDATA.HANDLE i16 4",
                     "set MBAL.RL.SMBRESDATA.CUMTIM f64 " + ShortestText(60.25 + 36526.1),
                     "do MBAL.RL.DOSTEP", "set MBAL.RL.SMBRESDATA.HANDLE i16 4",
                     "set MBAL.RL.SMBRESDATA.CUMTIM f64 36526.1", "do MBAL.RL.DOSTEP"}));
  EXPECT_EQ(num, 9);
}

TEST_F(SteppingTest, AStepOutsideTheArraysFailsAfterTheHandleIsSent) {
  f.link.CurrentTimeStep = 3;
  EXPECT_EQ(ErrorOf([&] { SetGoToNextTimeStep(f.link, num, value); }), kErrorSubscriptOutOfRange);
  EXPECT_EQ(f.server.Traffic(), Strings{"set MBAL.RL.SMBRESDATA.HANDLE i16 4"});
}

TEST(Stepping, ResultsFileCommands) {
  std::int16_t num = 9;
  double value = 1.5;
  const struct {
    const char* name;
    std::int32_t saveCode;
    bool finished;  // SIMULATIONFINISHED rather than WRITEMBALRESULTSFILE
    Strings sent;
    int messages;
  } cases[] = {
      {"out.mbr", 0, false, {"do MBAL.RL.SAVEFILE(\"out.mbr\")"}, 0},
      {"", 0, false, {}, 0},
      {"out.mbr", 0, true, {"do MBAL.RL.SAVEFILE(\"out.mbr\")", "do MBAL.RL.ALLRESET"}, 0},
      {"", 0, true, {"do MBAL.RL.SAVEFILE(\"\")", "do MBAL.RL.ALLRESET"}, 0},
      {"", 3, true, {"do MBAL.RL.SAVEFILE(\"\")"}, 1},
      {"a\"b.mbr", 0, true, {}, 1},
      {"a\"b.mbr", 0, false, {}, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.name) + (c.finished ? " finished" : " write"));
    FakeLink f;
    Prepare(f);
    f.link.MbalResultsFileName = c.name;
    f.server.commands["MBAL.RL.SAVEFILE(\"\")"] = {c.saveCode};
    if (c.finished) {
      SetSimulationFinished(f.link, num, value);
    } else {
      SetWriteMbalResultsFile(f.link, num, value);
    }
    EXPECT_EQ(f.server.Traffic(), c.sent);
    EXPECT_EQ(f.link.NumTextStrings, c.messages);
    EXPECT_EQ(f.link.ServerActive, c.messages ? 0 : kVariantTrue);
    EXPECT_EQ(f.link.AbortLevel, c.messages ? 1 : 0);
    if (c.messages) {
      EXPECT_EQ(f.link.TextStrings[1],
                c.saveCode ? std::string("OPENSERVER : description 3")
                           : std::string("ERROR : File name contains a double quote and cannot be "
                                         "passed to MBAL : a\"b.mbr"));
    }
  }
}

TEST_F(SteppingTest, NothingHappensWithoutAServer) {
  SetTerminateServer(f.link, num, value);
  f.server.log.clear();
  f.link.CurrentTimeStep = 99;  // not even looked at
  EXPECT_EQ(ErrorOf([&] {
              SetGoToNextTimeStep(f.link, num, value);
              SetWriteMbalResultsFile(f.link, num, value);
              SetSimulationFinished(f.link, num, value);
            }),
            0);
  EXPECT_TRUE(f.server.log.empty());
  EXPECT_EQ(f.link.NumTextStrings, 0);
}

}  // namespace
}  // namespace corvane
