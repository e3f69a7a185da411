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

// A save once the server that ran the prediction is gone: the results went with it. Each case
// runs steps 1 and 2 on server 1, loses it as the host's calls say, and then saves.
TEST(Stepping, ASaveOfResultsLostWithTheirServerSaysSoAndSavesNothing) {
  const char* const kLost =
      "ERROR : The MBAL server that ran the prediction was lost, and its results with it. The "
      "results file was not written: run the prediction again.";
  enum class Then { Nothing, Replace, ReplaceAndRerun, ReplaceAndGoOn, NewSession };
  const struct {
    const char* name;
    bool lostInFirstStep;  // server 1 dies in its first step, before it took any
    bool lost;             // it is gone, rather than failing a call with a code
    Then then;
    int saves;  // else the message, and no save sent
  } cases[] = {
      {"the lost server itself, SIMULATIONFINISHED again", false, true, Then::Nothing, 0},
      {"a new server that ran nothing", false, true, Then::Replace, 0},
      {"a failed server replaced by one that ran nothing", false, false, Then::Replace, 0},
      {"a new server that ran the prediction again", false, true, Then::ReplaceAndRerun, 2},
      {"a new server that went on from step 2", false, true, Then::ReplaceAndGoOn, 0},
      {"a new session", false, true, Then::NewSession, 2},
      {"a server lost before it took a step, replaced", true, true, Then::Replace, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    FakeLink f;
    Prepare(f);
    f.link.TimeInDays[1] = 30;
    f.link.MbalResultsFileName = "out.mbr";
    std::int16_t num = 0;
    double value = 0;
    const auto step = [&](std::int16_t t) {
      f.link.CurrentTimeStep = t;
      SetGoToNextTimeStep(f.link, num, value);
    };
    // Server 1 answers the two steps (6 calls each with their error queries), then dies or
    // fails the save.
    if (c.lost) {
      f.server.failure = testing::ServerScript::Failure{1, c.lostInFirstStep ? 0 : 10, 5, true};
    } else {
      f.server.commands["MBAL.RL.SAVEFILE(\"out.mbr\")"] = {3};  // a failure code
    }
    ErrorOf([&] {
      step(1);
      step(2);
      SetSimulationFinished(f.link, num, value);
    });
    ASSERT_EQ(f.link.ServerActive, 0);
    if (c.then == Then::NewSession) InitialiseLink(f.link, f.dialog);
    if (c.then != Then::Nothing && c.then != Then::NewSession)
      SetInitialiseServer(f.link, num, value);
    if (c.then == Then::ReplaceAndRerun) step(1);
    if (c.then == Then::ReplaceAndRerun || c.then == Then::ReplaceAndGoOn) step(2);
    f.link.MbalResultsFileName = "out.mbr";
    const int before = f.link.NumTextStrings;
    f.server.log.clear();
    SetSimulationFinished(f.link, num, value);
    SetWriteMbalResultsFile(f.link, num, value);
    const Strings saves = {"do MBAL.RL.SAVEFILE(\"out.mbr\")"};
    Strings sent;
    for (const std::string& call : f.server.Traffic()) {
      if (call == saves[0]) sent.push_back(call);
    }
    EXPECT_EQ(sent.size(), static_cast<std::size_t>(c.saves));
    EXPECT_EQ(f.link.NumTextStrings - before, c.saves != 0 ? 0 : 2);
    if (c.saves == 0) {
      EXPECT_EQ(f.link.TextStrings[f.link.NumTextStrings], kLost);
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
