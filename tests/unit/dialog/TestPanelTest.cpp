#include "dialog/DialogFixture.h"

namespace corvane::testing {
namespace {

using Cells = std::vector<std::string>;

class TestPanel : public DialogTest {
 protected:
  void SetUp() override { Initialise(); }

  // Asserts that one handler error was reported since the message count was before, naming the
  // control and the error, with the type "ERROR".
  void ExpectReport(int before, const std::string& control, int error) {
    ASSERT_EQ(state().NumTextStrings, before + 1);
    const std::string text = state().TextStrings[before + 1];
    EXPECT_EQ(text.rfind("ERROR : ", 0), 0u) << text;
    EXPECT_NE(text.find(control), std::string::npos) << text;
    EXPECT_NE(text.find("error " + std::to_string(error)), std::string::npos) << text;
    EXPECT_EQ(state().TextTypes[before + 1], "ERROR");
  }
};

TEST_F(TestPanel, AddTestDataLoadsTheTestRegistryAndRedrawsTheDialog) {
  AddTimeSteps({30.0});
  state().MbalModelName = "kept.mbi";
  form().OnAddTestData();

  EXPECT_EQ(state().NumMbalWells, 5);
  EXPECT_EQ(state().NumMbalLayers, 8);
  EXPECT_EQ(state().NumNetWells, 3);
  EXPECT_EQ(state().NumHostLayers, 5);
  EXPECT_EQ(form().LayerList.Items(),
            (Cells{"Prod2 : Complete1", "Prod2 : Complete2", "Prod2 : Complete3",
                   "Prod3 : Complete1", "Prod3 : Complete2"}));

  const Grid& sheet = form().MappingGrid;
  const Cells rows[] = {
      {"Prod2", "Complete1", "VOGEL", "Prod1", "Lay1", "1", "1", "1", "2", "Injector"},
      {"Prod2", "Complete2", "LPI", "Prod1", "Lay2", "1", "2", "1", "2", "Injector"},
      {"Prod2", "Complete3", "GPI", "Prod1", "Lay3", "1", "3", "1", "2", "Injector"},
      {"Prod3", "Complete1", "JONES", "HighGas", "Lay1b", "2", "1", "-1", "3", "Injector"},
      {"Prod3", "Complete2", "BACKPRES", "HighWater", "Lay2b", "3", "1", "-1", "3", "Injector"},
      {"", "", "", "InjGas", "Lay3b", "4", "1", "", "", ""},
      {"", "", "", "InjWat", "Lay4b", "5", "1", "", "", ""},
      {"", "", "", "InjWat", "Lay4c", "5", "2", "", "", ""},
  };
  for (int i = 1; i <= 8; ++i) EXPECT_EQ(Row(sheet, i, 10), rows[i - 1]) << "row " << i;
  EXPECT_EQ(Row(sheet, 9, 10), Cells(10, ""));

  // Nothing else changes.
  EXPECT_EQ(state().MaxTimeStep, 1);
  EXPECT_EQ(state().TimeInDays[1], 30.0);
  EXPECT_EQ(state().MbalModelName, "kept.mbi");
  for (int n = 1; n <= 3; ++n) EXPECT_EQ(state().NetWellType[n], 0);
  EXPECT_TRUE(Messages().empty());
}

TEST_F(TestPanel, AddTestDataCutsOffALargerRegistry) {
  for (int i = 1; i <= 7; ++i) AddHostLayer(static_cast<std::int16_t>(i), "W", "Old");
  for (std::int16_t s = 1; s <= 10; ++s) link.Set("ADDMBALLAYERNAME", s, "Old slot");
  form().LoadTestRegistry();
  EXPECT_EQ(state().HostLayerName.Upper(), 8);
  EXPECT_EQ(state().NetWellName.Upper(), 5);
  EXPECT_EQ(state().MbalWellIndex.Upper(), 8);
  EXPECT_EQ(form().MappingGrid.Text(5, 9), "");
}

TEST_F(TestPanel, TestMappingExchangesSlotsOneAndFourWithoutRedrawing) {
  form().OnAddTestData();
  form().OnTestMapping();
  EXPECT_EQ(state().MbalLayerName[1], "Lay1b");
  EXPECT_EQ(state().MbalWellIndex[1], 2);
  EXPECT_EQ(state().MbalLayerName[4], "Lay1");
  EXPECT_EQ(state().MbalWellIndex[4], 1);
  EXPECT_EQ(state().HostLayerModelIndex[4], 1);
  EXPECT_EQ(state().HostLayerModelIndex[1], 1);
  EXPECT_EQ(form().MappingGrid.Text(5, 1), "Lay1");
  form().RestoreAllValuesToForm();
  EXPECT_EQ(form().MappingGrid.Text(5, 1), "Lay1b");
  EXPECT_EQ(form().MappingGrid.Text(8, 4), "1");
}

TEST_F(TestPanel, TestPushMakerStartsAtStepOneAndDropsLaterSteps) {
  form().OnAddTestData();
  form().OnTestPushLines();
  EXPECT_EQ(state().CurrentTimeStep, 1);
  EXPECT_EQ(state().MaxTimeStep, 1);
  EXPECT_EQ(state().PushLayerNumber, 3);
  EXPECT_TRUE(state().LayerOpenStatus.Get(3, 1));

  AddTimeSteps({10, 20, 30, 40, 50});
  link.Set("CURRENTTIMESTEP", 2);
  form().OnTestPushLines();
  EXPECT_EQ(state().CurrentTimeStep, 2);
  EXPECT_EQ(state().MaxTimeStep, 2);
  EXPECT_EQ(state().TimeInDays.Upper(), 2);
  EXPECT_EQ(state().TimeInDays[2], 20.0);
  EXPECT_TRUE(state().LayerOpenStatus.Get(3, 2));
  EXPECT_EQ(form().LastHandlerError(), "");
}

TEST_F(TestPanel, TestPushMakerBeforeInitialisationReportsError9) {
  TestLink fresh(Services());
  Mainform& f = fresh.link.Dialog();
  f.OnTestPushLines();
  EXPECT_EQ(fresh.state().CurrentTimeStep, 1);
  EXPECT_EQ(fresh.state().PushLayerNumber, 3);
  EXPECT_NE(f.LastHandlerError().find("TestPUSHmaker"), std::string::npos);
  EXPECT_NE(f.LastHandlerError().find("error 9"), std::string::npos);
}

TEST_F(TestPanel, TimeStepPlusOneGrowsTheLastStepOnlyWhenPassingIt) {
  const struct {
    std::int16_t current, max;
    std::int16_t current_after, max_after;
  } cases[] = {{3, 5, 4, 5}, {5, 5, 6, 6}, {0, 0, 1, 1}};
  for (const auto& c : cases) {
    link.Set("MAXTIMESTEP", c.max);
    link.Set("CURRENTTIMESTEP", c.current);
    form().OnAddOneToTimeStep();
    EXPECT_EQ(state().CurrentTimeStep, c.current_after);
    EXPECT_EQ(state().MaxTimeStep, c.max_after);
    EXPECT_EQ(state().TimeInDays.Upper(), c.max_after);
  }
  EXPECT_TRUE(Messages().empty());
}

TEST_F(TestPanel, TimeStepPlusOneAtTheLastSixteenBitStepReportsError6AndChangesNothing) {
  state().CurrentTimeStep = 32767;
  form().OnAddOneToTimeStep();
  EXPECT_EQ(state().CurrentTimeStep, 32767);
  EXPECT_EQ(state().MaxTimeStep, 0);
  ExpectReport(0, "Add1totimestep", 6);
}

TEST_F(TestPanel, CalculateOfftakeSetsTheStepLengthOpensThePushLayerAndStoresTestRates) {
  form().OnAddTestData();
  AddTimeSteps({30, 60});
  state().PushLayerNumber = 3;
  state().TimeInterval = 1.0;
  form().OnCalculateOfftake();
  EXPECT_EQ(state().TimeInterval, 30.0);
  EXPECT_TRUE(state().LayerOpenStatus.Get(3, 2));
  EXPECT_EQ(state().LayerOilRate.Get(1, 1), 2000000.0);
  EXPECT_EQ(state().LayerWaterRate.Get(1, 1), 2000000.0);
  EXPECT_EQ(state().LayerGasRate.Get(1, 1), 10000000.0);
  EXPECT_EQ(state().LayerOilRate.Get(1, 2), 0.0);
}

TEST_F(TestPanel, CalculateOfftakeAndGotoNextTimeOutsideTheStepsReportError9) {
  const struct {
    void (Mainform::*click)();
    const char* control;
    std::int16_t current;
  } cases[] = {{&Mainform::OnCalculateOfftake, "SUmofftakes", 0},
               {&Mainform::OnCalculateOfftake, "SUmofftakes", 3},
               {&Mainform::OnGoToNextTime, "Gotonexttime", 0},
               {&Mainform::OnGoToNextTime, "Gotonexttime", 3}};
  link.Set("MAXTIMESTEP", 2);
  for (const auto& c : cases) {
    state().CurrentTimeStep = c.current;
    state().TimeInterval = 1.0;
    const int before = state().NumTextStrings;
    (form().*c.click)();
    ExpectReport(before, c.control, 9);
    if (c.click == &Mainform::OnCalculateOfftake) {
      EXPECT_EQ(state().TimeInterval, 30.0);  // set before the error
    }
  }
}

TEST_F(TestPanel, GotoNextTimeAdvancesTwoThousandDaysFromThePreviousStep) {
  AddTimeSteps({30, 45});
  form().OnGoToNextTime();
  EXPECT_EQ(state().TimeInDays[2], 2030.0);
  EXPECT_EQ(state().TimeInDays[1], 30.0);
  EXPECT_TRUE(Messages().empty());
}

TEST_F(TestPanel, GetMbalWellNamesStoresTheTypedSettingsFirstAndRedrawsAfter) {
  form().RestoreAllValuesToForm();
  form().ModelNameBox = "typed.mbi";
  state().SimulationRunning = kVariantFalse;
  form().OnGetMbalWellNames();
  EXPECT_EQ(state().MbalModelName, "typed.mbi");
  EXPECT_EQ(form().ModelNameBox, "typed.mbi");

  state().SimulationRunning = kVariantTrue;
  form().ModelNameBox = "ignored.mbi";
  form().OnGetMbalWellNames();
  EXPECT_EQ(state().MbalModelName, "typed.mbi");
  EXPECT_EQ(form().Caption, "Corvane Interface  : SIMULATION PAUSED...");
}

TEST_F(TestPanel, DaysBetweenShowsMinusOneForTheDefaultStartDate) {
  state().PredictionStartDate = "Default";
  form().OnTestDateBetween();
  EXPECT_EQ(form().DayBetweenLabel, "-1");
}

}  // namespace
}  // namespace corvane::testing
