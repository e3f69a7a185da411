#include <gtest/gtest.h>

#include "support/TestLink.h"

namespace corvane {
namespace {

using testing::TestLink;

TEST(Initialisation, SetsTheDefaultsAndEmptiesTheRegistry) {
  TestLink link;
  for (int i = 0; i < 3; ++i) link.Set("ADDZORLAYERNAME", 1, "early");
  link.Set("ABORTLEVEL", 4);
  link.Set("UNITSSI");
  link.Set("SIMRUNNING");
  link.Set("PREDICTIONSTARTDATE", 0, "01 Jan 2020");
  link.Set("MBALMODELNAME", 0, "other.mbi");
  link.Set("INITIALISECORVANE");

  const LinkState& state = link.state();
  EXPECT_EQ(link.Num("TOTALNUMOFZORLAYERS"), 0.0);
  EXPECT_EQ(link.Str("ZORLAYERNAME", 1), "");
  EXPECT_EQ(link.GetNum("ABORTLEVEL").num, 0);
  EXPECT_EQ(state.UnitSystem, 1);
  EXPECT_EQ(state.SimulationRunning, kVariantFalse);
  EXPECT_EQ(state.TimeInterval, 30.0);
  EXPECT_EQ(state.MaxLayers, 1024);
  EXPECT_EQ(link.Str("MBALMODELNAME"), "sample.mbi");
  EXPECT_EQ(link.Str("MBALRESULTSFILENAME"), "sample.mbr");
  EXPECT_EQ(link.Str("PREDICTIONSTARTDATE"), "01 Jan 2020");  // kept
  link.Set("ADDZORLAYERNAME", 1, "first");
  EXPECT_EQ(link.Num("TOTALNUMOFZORLAYERS"), 1.0);
  EXPECT_EQ(link.Str("ZORLAYERNAME", 1), "first");
}

TEST(Initialisation, AfterAnEarlyResizeKeepsCellsAndWidensTheLayerBound) {
  TestLink link;
  link.Set("CURRENTTIMESTEP", 2);  // creates the per-step arrays before initialisation
  link.Set("LAYEROILRATE2", 0, 12.0);
  link.Set("INITIALISECORVANE");
  for (std::int16_t i = 1; i <= link.state().NumTextStrings; ++i) {
    EXPECT_NE(link.Str("GETTEXTTYPE", i), "SIM") << link.Str("GETTEXTSTRING", i);
  }
  EXPECT_EQ(link.state().MaxTimeStep, 0);
  link.Set("CURRENTTIMESTEP", 0);
  link.Set("LAYEROILRATE2", 1024, 5.0);
  EXPECT_EQ(link.Num("LAYEROILRATE2", 1024), 5.0);
}

TEST(Initialisation, KeepsStepZeroMessagesAndPushLines) {
  TestLink link;
  link.Set("INITIALISECORVANE");
  link.Set("ADDZORLAYERNAME", 1, "L");
  link.Set("OPENZORLAYER", 1);
  link.Set("TIMEINDAYS", 0, 3.0);
  link.Set("ADDPUSHSTRING", 0, "line");
  const auto messages = link.state().NumTextStrings;
  link.Set("INITIALISECORVANE");
  EXPECT_TRUE(link.state().LayerOpenStatus.Get(1, 0));
  EXPECT_EQ(link.state().TimeInDays[0], 3.0);
  EXPECT_EQ(link.GetNum("NUMBEROFPUSHSTRINGS").num, 1);
  EXPECT_GE(link.state().NumTextStrings, messages);
}

TEST(ScalarSettings, StoreAndReturnWhatTheyAreGiven) {
  TestLink link;
  link.Set("UNITSSI", 7, 3.5);
  link.Set("UNITSSI");
  EXPECT_EQ(link.state().UnitSystem, 2);
  link.Set("UNITSENG");
  EXPECT_EQ(link.state().UnitSystem, 1);
  link.Set("SIMRUNNING");
  EXPECT_EQ(link.state().SimulationRunning, kVariantTrue);
  link.Set("SIMFINISHED");
  EXPECT_EQ(link.state().SimulationRunning, kVariantFalse);
  const auto abort = link.GetNum("ABORTLEVEL", 0, 7.5);
  EXPECT_EQ(abort.datum, 7.5);
  for (const char* name : {"MBALMODELNAME", "MBALRESULTSFILENAME", "PREDICTIONSTARTDATE"}) {
    link.Set(name, 3, std::string(" as typed \"x\" "));
    EXPECT_EQ(link.Str(name), " as typed \"x\" ") << name;
    link.Set(name, 0, std::string());
    EXPECT_EQ(link.GetStr(name, 0, "x").datum, "") << name;
  }
}

}  // namespace
}  // namespace corvane
