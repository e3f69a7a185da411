#include <gtest/gtest.h>

#include <algorithm>

#include "mbal/Connection.h"
#include "mbal/FakeServer.h"
#include "mbal/Model.h"
#include "state/Sizing.h"

namespace corvane {
namespace {

using testing::ErrorOf;
using testing::FakeLink;
using Strings = std::vector<std::string>;

const char* const kInvalidDate =
    "WARNING : Start date for prediction is invalid. Please check. ZOR will default to starting "
    "prediction from the end of MBAL's history match.";

TEST(PredictionStartDay, CountsDaysFromTheFirstOfJanuary1900AsDayTwo) {
  const struct {
    const char* date;
    double day;
    bool warning;
  } cases[] = {
      {"Default", -1, false},        {"default", -1, true},         {"", -1, true},
      {"01 Jan 1900", 2, false},     {"02 Jan 1900", 3, false},     {"01 Feb 1900", 33, false},
      {"01 Mar 1900", 61, false},    {"31 Dec 1899", -1, false},    {"01 Jan 1600", -1, false},
      {"01 Jan 2000", 36526, false}, {"29 Feb 2000", 36585, false}, {"01 Mar 2000", 36586, false},
      {"15 Jun 2023", 45092, false},
  };
  for (const auto& c : cases) {
    FakeLink f;
    f.link.PredictionStartDate = c.date;
    EXPECT_EQ(PredictionStartDay(f.link), c.day) << c.date;
    EXPECT_EQ(f.link.NumTextStrings, c.warning ? 1 : 0) << c.date;
    if (c.warning) {
      EXPECT_EQ(f.link.TextStrings[1], kInvalidDate);
      EXPECT_EQ(f.link.TextTypes[1], "ERROR");
    }
  }
}

// The whole initialisation as MBAL sees it, with the start date 01 Feb 1900 (day 33).
const Strings kFullSequence = {
    "do MBAL.RL.ALLRESET",
    "set MBAL.RL.SMBDATA.USESUBSTEPS i16 0",
    "set MBAL.RL.SMBDATA.ENDHISTORY f64 33",
    "do MBAL.RL.INITIALISE(\"C:\\models\\field.mbi\")",
    "get MBAL.RL.SMBDATA.HANDLE",
    "set MBAL.RL.SMBDATA.HANDLE i16 3",
    "set MBAL.RL.SMBDATA.COMMANDID i16 11",
    "do MBAL.RL.GETDATA",
    "get MBAL.RL.SMBDATA.INTDATA",
    "set MBAL.RL.SMBRESDATA.HANDLE i16 3",
    "set MBAL.RL.SMBRESDATA.COMMANDID i16 8",
    "set MBAL.RL.SMBRESDATA.TANKNUM i16 0",
    "do MBAL.RL.RESCALC",
    "get MBAL.RL.SMBRESDATA.CUMTIM",
};

void Prepare(FakeLink& f) {
  f.link.PredictionStartDate = "01 Feb 1900";
  f.link.MbalModelName = "C:\\models\\field.mbi";
  f.link.MbalModelHandle = -7;
  f.link.MbalStartTime = -99.0;
  f.server.Answer("MBAL.RL.SMBDATA.HANDLE", {"3"});
  f.server.Answer("MBAL.RL.SMBDATA.INTDATA", {"12"});
  f.server.Answer("MBAL.RL.SMBRESDATA.CUMTIM", {"36891.5"});
}

TEST(InitialiseModel, SendsTheWholeSequenceAndKeepsHandleAndStartTime) {
  FakeLink f;
  Prepare(f);
  InitialiseModel(f.link);
  EXPECT_EQ(f.server.log[0], "create 1");
  EXPECT_EQ(f.server.Traffic(), kFullSequence);
  EXPECT_EQ(f.link.MbalModelHandle, 3);
  EXPECT_EQ(f.link.MbalStartTime, 36891.5);
  EXPECT_EQ(f.link.NumTextStrings, 0);
  // Every set and read is followed by the last-error query of its application.
  EXPECT_EQ(std::count(f.server.log.begin(), f.server.log.end(), "lasterror MBAL"), 10);
}

// A failure reported at the n-th server call of the sequence: where it stops, what it kept.
TEST(InitialiseModel, StopsAsWrittenAfterAFailureAtEachStep) {
  const struct {
    long failAt;
    int error;
    int handle;
    double startTime;
  } cases[] = {
      {1, 0, -7, -99.0},  // the reset: stops before the start date is computed
      {2, 0, -7, 33.0},  {3, 0, -7, 33.0},    {4, 0, -7, 33.0},  // stops at the test after loading
      {5, 13, 3, 33.0},  // the handle read itself is stored; the next read is empty
      {6, 13, 3, 33.0},  {7, 13, 3, 33.0},    {8, 13, 3, 33.0},
      {9, 13, 3, 33.0},  // INTDATA is still read; the start time read is empty
      {10, 13, 3, 33.0}, {11, 13, 3, 33.0},   {12, 13, 3, 33.0},
      {13, 13, 3, 33.0}, {14, 0, 3, 36891.5},  // the last read's own failure still stores its value
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("failure at call " + std::to_string(c.failAt));
    FakeLink f;
    Prepare(f);
    f.factory.FailAt(c.failAt);
    EXPECT_EQ(ErrorOf([&] { InitialiseModel(f.link); }), c.error);
    const Strings sent = f.server.Traffic();
    EXPECT_EQ(sent, Strings(kFullSequence.begin(), kFullSequence.begin() + c.failAt));
    EXPECT_EQ(f.link.MbalModelHandle, c.handle);
    EXPECT_EQ(f.link.MbalStartTime, c.startTime);
    EXPECT_EQ(f.link.ServerActive, 0);
    EXPECT_EQ(f.link.AbortLevel, 1);
    ASSERT_EQ(f.link.NumTextStrings, 1);
    EXPECT_EQ(f.link.TextStrings[1], "OPENSERVER : description 99");
  }
}

TEST(InitialiseModel, WithoutAServerOnlyMarksTheUnlinkedHostLayers) {
  FakeLink f;
  f.server.refuse = true;
  f.link.NumHostLayers = 2;
  f.link.NumMbalLayers = 1;
  ResizeStorage(f.link);
  f.link.HostLayerModelIndex[1] = 4;
  f.link.HostLayerModelIndex[2] = 5;
  f.link.MbalWellIndex[1] = 1;
  InitialiseModel(f.link);
  EXPECT_EQ(f.link.HostLayerModelIndex[1], 4);
  EXPECT_EQ(f.link.HostLayerModelIndex[2], -5);
  EXPECT_EQ(f.server.log, Strings{"create failed"});
  EXPECT_EQ(f.link.NumTextStrings, 4);
}

TEST(InitialiseModel, RecoversFromTheFailedStateWithANewServer) {
  FakeLink f;
  Prepare(f);
  f.factory.FailAt(1);
  InitialiseModel(f.link);
  f.server.log.clear();
  InitialiseModel(f.link);
  EXPECT_EQ(f.server.log[0], "create 2");
  EXPECT_EQ(f.server.log[1], "release 1");
  EXPECT_EQ(f.server.Traffic().size(), kFullSequence.size());
  EXPECT_EQ(f.link.ServerActive, kVariantTrue);
}

TEST(InitialiseModel, ModelNamesAreSentUnchangedButNeverWithAQuote) {
  const struct {
    const char* name;
    const char* command;  // nullptr: not sent
  } cases[] = {
      {"", "do MBAL.RL.INITIALISE(\"\")"},
      {"a b\\c.mbi", "do MBAL.RL.INITIALISE(\"a b\\c.mbi\")"},
      {"x\"); MBAL.RL.ALLRESET(\"", nullptr},
  };
  for (const auto& c : cases) {
    FakeLink f;
    Prepare(f);
    f.link.MbalModelName = c.name;
    InitialiseModel(f.link);
    const Strings sent = f.server.Traffic();
    ASSERT_GE(sent.size(), 3u);
    if (c.command != nullptr) {
      EXPECT_EQ(sent[3], c.command);
      EXPECT_EQ(sent.size(), kFullSequence.size());
      continue;
    }
    EXPECT_EQ(sent, Strings(kFullSequence.begin(), kFullSequence.begin() + 3));
    EXPECT_EQ(f.link.ServerActive, 0);
    EXPECT_EQ(f.link.AbortLevel, 1);
    ASSERT_EQ(f.link.NumTextStrings, 1);
    EXPECT_EQ(f.link.TextStrings[1],
              std::string("ERROR : File name contains a double quote and cannot be passed to "
                          "MBAL : ") +
                  c.name);
    EXPECT_EQ(f.link.TextTypes[1], "ERROR");
    EXPECT_EQ(f.link.MbalModelHandle, -7);
  }
}

TEST(InitialiseModel, AnInvalidStartDateWarnsAndStartsAtTheEndOfHistory) {
  FakeLink f;
  Prepare(f);
  f.link.PredictionStartDate = "soon";
  InitialiseModel(f.link);
  EXPECT_EQ(f.server.Traffic()[2], "set MBAL.RL.SMBDATA.ENDHISTORY f64 -1");
  EXPECT_EQ(f.link.NumTextStrings, 1);
  EXPECT_EQ(f.server.Traffic().size(), kFullSequence.size());
}

TEST(ResetModel, ResetsOnlyAnActiveServer) {
  FakeLink f;
  ResetModel(f.link);
  EXPECT_TRUE(f.server.log.empty());
  InitialiseServer(f.link);
  ResetModel(f.link);
  EXPECT_EQ(f.server.Traffic(), Strings{"do MBAL.RL.ALLRESET"});
}

}  // namespace
}  // namespace corvane
