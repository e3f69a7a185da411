#include <gtest/gtest.h>

#include "keywords/PushList.h"
#include "mbal/Connection.h"
#include "mbal/FakeServer.h"
#include "mbal/Model.h"
#include "state/Messages.h"

namespace corvane {
namespace {

using testing::ErrorOf;
using testing::FakeLink;
using Strings = std::vector<std::string>;
using MessageList = std::vector<std::pair<std::string, std::string>>;

const char* const kNotInitialised =
    "ERROR : MBAL server could not be initialised. MBAL models will be unable to be run.";
const char* const kRunPxServer =
    "INFO  : Make sure PXSERVER.EXE has been run from the MBAL programs directory.";

std::int16_t Status(LinkState& link) {
  std::int16_t num = 7;
  double result = 3.5;
  GetServerStatus(link, num, result);
  EXPECT_EQ(result, 3.5);
  return num;
}

// One call of each wrapper on the tag "MBAL.RL.X" or the command "MBAL.RL.DOSTEP"; the text a
// read gives, or empty.
enum class Op { Do, SetInt, SetDouble, Get };
std::string CallWrapper(LinkState& link, Op op) {
  switch (op) {
    case Op::Do:
      OSDoCommand(link, "MBAL.RL.DOSTEP");
      break;
    case Op::SetInt:
      OSSetValue(link, "MBAL.RL.X", std::int16_t{-3});
      break;
    case Op::SetDouble:
      OSSetValue(link, "MBAL.RL.X", 0.1);
      break;
    case Op::Get:
      return OSGetValue(link, "MBAL.RL.X");
  }
  return {};
}

TEST(InitialiseServer, CreationFailureAddsTheFourMessagesAndLeavesNoUsableServer) {
  FakeLink f;
  f.server.refuse = true;
  EXPECT_EQ(Status(f.link), 1);
  InitialiseServer(f.link);
  EXPECT_EQ(f.Messages(), (MessageList{{kNotInitialised, "MESSAGE"},
                                       {kNotInitialised, "ERROR"},
                                       {kRunPxServer, "MESSAGE"},
                                       {kRunPxServer, "ERROR"}}));
  EXPECT_EQ(f.link.ServerActive, 0);
  EXPECT_EQ(Status(f.link), 1);
  EXPECT_EQ(f.link.AbortLevel, 0);
}

TEST(InitialiseServer, ANewObjectReplacesTheOldOneAfterItIsCreated) {
  FakeLink f;
  InitialiseServer(f.link);
  EXPECT_EQ(f.link.ServerActive, kVariantTrue);
  EXPECT_EQ(Status(f.link), 0);
  InitialiseServer(f.link);
  EXPECT_EQ(f.server.log, (Strings{"create 1", "create 2", "release 1"}));
  EXPECT_EQ(f.link.ServerActive, kVariantTrue);

  // A failed creation keeps the reference held before, but the server is no longer usable.
  f.server.refuse = true;
  OpenServer* before = f.link.ServerObject.get();
  InitialiseServer(f.link);
  EXPECT_EQ(f.link.ServerObject.get(), before);
  EXPECT_EQ(f.link.ServerActive, 0);
  EXPECT_EQ(f.link.NumTextStrings, 4);
  OSDoCommand(f.link, "MBAL.RL.DOSTEP");
  EXPECT_EQ(f.server.log.back(), "create failed");
}

TEST(StopRows, ReleaseOnlyAnActiveServerAndOnlyOnce) {
  FakeLink f;
  std::int16_t num = 5;
  double value = 0;
  InitialiseServer(f.link);
  SetTerminateServer(f.link, num, value);
  SetTerminateServer(f.link, num, value);
  EXPECT_EQ(f.server.log, (Strings{"create 1", "release 1"}));
  EXPECT_EQ(f.link.ServerObject, nullptr);
  EXPECT_EQ(Status(f.link), 1);

  InitialiseServer(f.link);
  SetUninitialiseServer(f.link, num, value);
  SetUninitialiseServer(f.link, num, value);
  EXPECT_EQ(f.server.log, (Strings{"create 1", "release 1", "create 2", "release 2"}));
  EXPECT_EQ(num, 5);

  // In the failed state the object is kept and nothing is released.
  InitialiseServer(f.link);
  f.server.commands["BAD"] = {3};
  OSDoCommand(f.link, "BAD");
  SetUninitialiseServer(f.link, num, value);
  SetTerminateServer(f.link, num, value);
  EXPECT_NE(f.link.ServerObject, nullptr);
  EXPECT_EQ(f.server.log.back(), "describe 3");
  EXPECT_EQ(f.link.ServerActive, 0);
}

// One wrapper call against a server whose answer is `code`: a code above 0 is reported once,
// drops the connection and sets the abort level; the next wrapper call sends nothing.
TEST(Wrappers, ReportOnlyCodesAboveZero) {
  const struct {
    Op op;
    std::int32_t code;
    Strings expectedLog;
  } cases[] = {
      {Op::Do, 0, {"do MBAL.RL.DOSTEP"}},
      {Op::Do, -4, {"do MBAL.RL.DOSTEP"}},
      {Op::Do, 12, {"do MBAL.RL.DOSTEP", "describe 12"}},
      {Op::SetInt, 0, {"set MBAL.RL.X i16 -3", "lasterror MBAL"}},
      {Op::SetInt, -1, {"set MBAL.RL.X i16 -3", "lasterror MBAL"}},
      {Op::SetInt, 5, {"set MBAL.RL.X i16 -3", "lasterror MBAL", "describe 5"}},
      {Op::SetDouble, 5, {"set MBAL.RL.X f64 0.1", "lasterror MBAL", "describe 5"}},
      {Op::Get, 0, {"get MBAL.RL.X", "lasterror MBAL"}},
      {Op::Get, 1, {"get MBAL.RL.X", "lasterror MBAL", "describe 1"}},
  };
  for (const auto& c : cases) {
    FakeLink f;
    InitialiseServer(f.link);
    f.server.log.clear();
    f.server.commands["MBAL.RL.DOSTEP"] = {c.code};
    f.server.lastErrors["MBAL.RL.X"] = c.code;
    f.server.Answer("MBAL.RL.X", {"42"});
    std::string read;
    read = CallWrapper(f.link, c.op);
    const bool failed = c.code > 0;
    SCOPED_TRACE(c.expectedLog.front() + " code " + std::to_string(c.code));
    EXPECT_EQ(f.server.log, c.expectedLog);
    if (c.op == Op::Get) {
      EXPECT_EQ(read, "42");  // the text read stays, also after a failure
    }
    EXPECT_EQ(f.link.ServerActive, failed ? 0 : kVariantTrue);
    EXPECT_EQ(f.link.AbortLevel, failed ? 1 : 0);
    if (failed) {
      EXPECT_EQ(f.Messages(),
                (MessageList{{"OPENSERVER : description " + std::to_string(c.code), "ERROR"}}));
    } else {
      EXPECT_EQ(f.link.NumTextStrings, 0);
    }
    // After a failure every wrapper is silent: nothing sent, empty reads, no new message.
    f.server.log.clear();
    OSDoCommand(f.link, "MBAL.RL.DOSTEP");
    OSSetValue(f.link, "MBAL.RL.X", 1.0);
    const std::string later = OSGetValue(f.link, "MBAL.RL.X");
    if (failed) {
      EXPECT_TRUE(f.server.log.empty());
      EXPECT_EQ(later, "");
      EXPECT_EQ(f.link.NumTextStrings, 1);
      EXPECT_EQ(Status(f.link), 1);
    } else {
      EXPECT_EQ(f.server.log.size(), 5u);
    }
  }
}

// A server's note about a call (a busy server that took it late) becomes one message of type
// "MESSAGE", whichever wrapper made the call. A server that says it gives no notes (through the
// object that wraps it) is not asked for one.
TEST(Wrappers, PassTheServersNoteOnAsOneMessage) {
  for (const bool givesNotes : {true, false}) {
    for (const Op op : {Op::Do, Op::SetInt, Op::SetDouble, Op::Get}) {
      FakeLink f;
      f.server.givesNotes = givesNotes;
      InitialiseServer(f.link);
      f.server.note = "INFO  : busy";
      CallWrapper(f.link, op);
      CallWrapper(f.link, op);
      const MessageList expected =
          givesNotes ? MessageList{{"INFO  : busy", "MESSAGE"}} : MessageList{};
      EXPECT_EQ(f.Messages(), expected);
      EXPECT_EQ(f.server.note, givesNotes ? "" : "INFO  : busy");
    }
  }
}

TEST(Wrappers, DoNothingWithoutAServer) {
  FakeLink f;
  OSDoCommand(f.link, "MBAL.RL.DOSTEP");
  OSSetValue(f.link, "MBAL.RL.X", std::int16_t{1});
  OSSetValue(f.link, "MBAL.RL.X", 1.0);
  EXPECT_EQ(OSGetValue(f.link, "MBAL.RL.X"), "");
  EXPECT_TRUE(f.server.log.empty());
  EXPECT_EQ(f.link.NumTextStrings, 0);
}

TEST(Wrappers, AServerThatWentAwayFailsTheCallAndIsReportedOnce) {
  constexpr std::int32_t kUnavailable = static_cast<std::int32_t>(0x800706BA);
  const struct {
    Op op;
    long answered;  // server calls answered before it goes
    bool lost;      // gone, or an ordinary failure raised by the server object
    Strings expectedLog;
  } cases[] = {
      {Op::Do, 0, true, {"raise " + std::to_string(kUnavailable)}},
      {Op::Do, 1, true, {"do MBAL.RL.DOSTEP", "raise " + std::to_string(kUnavailable)}},
      {Op::SetInt, 0, true, {"raise " + std::to_string(kUnavailable)}},
      {Op::SetDouble, 1, true, {"set MBAL.RL.X f64 0.1", "raise " + std::to_string(kUnavailable)}},
      {Op::Get, 0, true, {"raise " + std::to_string(kUnavailable)}},
      {Op::Get, 1, true, {"get MBAL.RL.X", "raise " + std::to_string(kUnavailable)}},
      {Op::Do, 0, false, {"raise " + std::to_string(kUnavailable)}},
      {Op::Get, 1, false, {"get MBAL.RL.X", "raise " + std::to_string(kUnavailable)}},
  };
  for (const auto& c : cases) {
    FakeLink f;
    InitialiseServer(f.link);
    f.server.log.clear();
    // The command fails with a code, so that its description is asked for (and fails).
    f.server.commands["MBAL.RL.DOSTEP"] = {12};
    f.server.failure = testing::ServerScript::Failure{1, c.answered, kUnavailable, c.lost};
    HResult raised = kSuccess;
    try {
      CallWrapper(f.link, c.op);
    } catch (const RuntimeError& error) {
      raised = error.ToHResult();
    }
    SCOPED_TRACE(c.expectedLog.front() + (c.lost ? " (lost)" : " (raised)"));
    EXPECT_EQ(f.server.log, c.expectedLog);
    EXPECT_EQ(raised, kUnavailable);  // the host is given the server's own failure
    if (c.lost) {
      EXPECT_EQ(
          f.Messages(),
          (MessageList{{"OPENSERVER : The MBAL server stopped answering (0x800706BA).", "ERROR"}}));
      EXPECT_EQ(Status(f.link), 1);
      EXPECT_EQ(f.link.AbortLevel, 1);
      // The server is not called again until it is created anew.
      OSDoCommand(f.link, "MBAL.RL.DOSTEP");
      EXPECT_EQ(OSGetValue(f.link, "MBAL.RL.X"), "");
      EXPECT_EQ(f.server.log.size(), c.expectedLog.size());
      EXPECT_EQ(f.link.NumTextStrings, 1);
    } else {
      EXPECT_EQ(f.link.NumTextStrings, 0);
      EXPECT_EQ(Status(f.link), 0);
      EXPECT_EQ(f.link.AbortLevel, 0);
    }
  }
}

TEST(Wrappers, TheNextModelInitialisationRecoversFromALostServer) {
  FakeLink f;
  f.link.PredictionStartDate = "Default";
  InitialiseServer(f.link);
  f.server.failure = testing::ServerScript::Failure{1, 0, static_cast<std::int32_t>(0x80010108)};
  EXPECT_THROW(OSDoCommand(f.link, "MBAL.RL.DOSTEP"), ServerLost);
  f.server.log.clear();
  InitialiseModel(f.link);
  ASSERT_GE(f.server.log.size(), 3u);
  EXPECT_EQ(f.server.log[0], "create 2");
  EXPECT_EQ(f.server.log[1], "release 1");
  EXPECT_EQ(f.server.log[2], "do MBAL.RL.ALLRESET");
  EXPECT_EQ(Status(f.link), 0);
  EXPECT_EQ(f.link.NumTextStrings, 1);  // the report of the lost server only
}

TEST(GetAppNameFromTag, NamesTheApplicationAndWarnsOfUnknownOnes) {
  const struct {
    const char* tag;
    const char* name;
    bool box;
    bool message;
  } cases[] = {
      {"MBAL.RL.X", "MBAL", false, false}, {"mbal.x", "mbal", false, false},
      {"Gap.Y.Z", "Gap", false, false},    {"RESOLVE.X", "RESOLVE", false, true},
      {"M.X", "M", false, true},           {".X", "", true, true},
      {"NODOT", "", true, true},
  };
  for (const auto& c : cases) {
    FakeLink f;
    EXPECT_EQ(GetAppNameFromTag(f.link, c.tag), c.name) << c.tag;
    EXPECT_EQ(f.box.shown, c.box ? Strings{"Badly formed tag string"} : Strings{}) << c.tag;
    if (c.message) {
      EXPECT_EQ(
          f.Messages(),
          (MessageList{{std::string("OPENSERVER : Application name tag not recognised : ") + c.name,
                        "ERROR"}}))
          << c.tag;
    } else {
      EXPECT_EQ(f.link.NumTextStrings, 0) << c.tag;
    }
    EXPECT_EQ(f.link.AbortLevel, 0);
  }
}

TEST(ReadServerNumbers, ConvertThroughTheRegionalReader) {
  FakeLink f;
  EXPECT_EQ(ReadServerNumber(f.link, "2.25"), 2.25);
  EXPECT_EQ(ReadServerInt16(f.link, "2.5"), 2);
  EXPECT_EQ(ReadServerInt16(f.link, "-3.5"), -4);
  EXPECT_EQ(ErrorOf([&] { ReadServerNumber(f.link, ""); }), kErrorTypeMismatch);
  EXPECT_EQ(ErrorOf([&] { ReadServerInt16(f.link, ""); }), kErrorTypeMismatch);
  EXPECT_EQ(ErrorOf([&] { ReadServerInt16(f.link, "abc"); }), kErrorTypeMismatch);
  EXPECT_EQ(ErrorOf([&] { ReadServerInt16(f.link, "32768"); }), kErrorOverflow);
}

TEST(InitialiseLink, SetsTheDefaultsAndRecreatesTheServer) {
  FakeLink f;
  InitialiseServer(f.link);
  AddTextString(f.link, "kept", "EVENT");
  AddPushString(f.link, "kept line");
  f.link.NumHostLayers = 3;
  f.link.AbortLevel = 4;
  f.link.SimulationRunning = kVariantTrue;
  f.link.CurrentWell = 2;
  f.link.PredictionStartDate = "01 Jan 2001";
  f.link.MbalModelHandle = 6;
  InitialiseLink(f.link, f.dialog);
  EXPECT_EQ(f.server.log, (Strings{"create 1", "release 1", "create 2"}));
  EXPECT_EQ(f.link.ServerActive, kVariantTrue);
  EXPECT_EQ(f.link.TimeInterval, 30.0);
  EXPECT_EQ(f.link.UnitSystem, 1);
  EXPECT_EQ(f.link.MaxLayers, 1024);
  EXPECT_EQ(f.link.NumHostLayers, 0);
  EXPECT_EQ(f.link.AbortLevel, 0);
  EXPECT_EQ(f.link.SimulationRunning, 0);
  EXPECT_EQ(f.link.MbalModelName, "sample.mbi");
  EXPECT_EQ(f.link.MbalResultsFileName, "sample.mbr");
  EXPECT_EQ(f.link.CurrentWell, 2);
  EXPECT_EQ(f.link.PredictionStartDate, "01 Jan 2001");
  EXPECT_EQ(f.link.MbalModelHandle, 6);
  EXPECT_EQ(f.dialog.selections, (std::vector<std::pair<int, int>>{{1, 1}}));
  EXPECT_EQ(f.Messages(), (MessageList{{"kept", "EVENT"}}));
  EXPECT_EQ(f.link.NumPushStrings, 1);
  EXPECT_TRUE(f.link.LayerOilRate.Exists());
  EXPECT_EQ(f.link.LayerOilRate.LayerUpper(), 1024);
}

TEST(InitialiseLink, AFailedServerCreationIsReportedByTheServerStepAlone) {
  FakeLink f;
  f.server.refuse = true;
  InitialiseLink(f.link, f.dialog);
  EXPECT_EQ(f.link.NumTextStrings, 4);
  EXPECT_EQ(f.link.ServerActive, 0);
  EXPECT_TRUE(f.link.LayerOilRate.Exists());
}

TEST(InitialiseLink, AnErrorInALaterStepSkipsTheRestAndAddsTheSimMessage) {
  FakeLink f;
  f.link.MbalModelName = "mine.mbi";
  f.dialog.failSelection = true;
  InitialiseLink(f.link, f.dialog);
  EXPECT_EQ(f.Messages(),
            (MessageList{{"ERROR : Error initialising the MBAL OpenServer. MBAL models will be "
                          "unable to be run.",
                          "SIM"}}));
  EXPECT_EQ(f.link.TimeInterval, 30.0);         // step 1 ran
  EXPECT_EQ(f.link.MbalModelName, "mine.mbi");  // step 3 did not
  EXPECT_TRUE(f.server.log.empty());
  EXPECT_FALSE(f.link.LayerOilRate.Exists());
}

}  // namespace
}  // namespace corvane

namespace corvane {
namespace {

// A setting that could not be read is one WARNING message at each INITIALISECORVANE; the
// default holds. Read well, it says nothing.
TEST(InitialiseLink, SaysOnceWhichSettingCouldNotBeRead) {
  FakeLink f;
  InitialiseLink(f.link, f.dialog);
  EXPECT_EQ(f.link.NumTextStrings, 0);
  f.link.settings.problems = {
      "unknown inflow table mode \"fast\" (exact, graded or step-average); "
      "the tables are exact"};
  for (int n = 1; n <= 2; ++n) {
    InitialiseLink(f.link, f.dialog);
    ASSERT_EQ(f.link.NumTextStrings, n);
    EXPECT_EQ(f.link.TextStrings[n],
              "WARNING : unknown inflow table mode \"fast\" (exact, graded or step-average); the "
              "tables are exact");
    EXPECT_EQ(f.link.TextTypes[n], "MESSAGE");
  }
}

}  // namespace
}  // namespace corvane
