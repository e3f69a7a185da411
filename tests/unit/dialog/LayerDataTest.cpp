#include "dialog/DialogFixture.h"

namespace corvane::testing {
namespace {

using Cells = std::vector<std::string>;

class LayerData : public DialogTest {
 protected:
  void SetUp() override { Initialise(); }

  // Three host layers of two net wells, time steps at 30 and 60 days, current step 2.
  void ThreeLayersTwoSteps() {
    AddHostLayer(1, "North", "A");
    AddHostLayer(1, "North", "B");
    AddHostLayer(2, "South", "C");
    AddTimeSteps({30.0, 60.0});
  }

  void UpdateListBoxes() { EXPECT_EQ(link.SetNum("UPDATELISTBOXES").hr, kSuccess); }
};

TEST_F(LayerData, GridsHaveTheirHeadersAndAUnitsRowLabelledWithABlank) {
  const Cells byLayer = {"Time",        "Oil Rate",    "Water Rate", "Gas Rate",
                         "Pres (Stat)", "Pres (Flow)", "Downtime"};
  Cells byTime = byLayer;
  byTime[0] = "Name";
  UpdateListBoxes();
  for (int c = 1; c <= 7; ++c) {
    EXPECT_EQ(form().LayerHistoryGrid.Header(c), byLayer[c - 1]);
    EXPECT_EQ(form().TimeStepGrid.Header(c), byTime[c - 1]);
  }
  for (const Grid* grid : {&form().LayerHistoryGrid, &form().TimeStepGrid}) {
    EXPECT_EQ(grid->Columns(), 7);
    EXPECT_EQ(grid->Rows(), 500);
    EXPECT_EQ(grid->RowLabel(1), " ");
    EXPECT_EQ(grid->RowLabel(2), "2");
  }
}

TEST_F(LayerData, ListsAndGridsOfThreeLayersAndTwoSteps) {
  ThreeLayersTwoSteps();
  SetLayerValues(1, 1, 100, 10, 2000000, 3000, 2500, 0.1);
  SetLayerValues(1, 2, 90, 11, 1500000, 2900, 2400, 0);
  SetLayerValues(3, 1, 5, 6, 7000000, 800, 700, 0.5);
  UpdateListBoxes();

  EXPECT_EQ(form().LayerList.Items(), (Cells{"North : A", "North : B", "South : C"}));
  EXPECT_EQ(form().LayerList.ListIndex(), 0);
  EXPECT_EQ(form().TimeList.Items(), (Cells{"30.0 [days]", "60.0 [days]"}));
  EXPECT_EQ(form().TimeList.ListIndex(), 0);

  const Grid& byLayer = form().LayerHistoryGrid;
  EXPECT_EQ(Row(byLayer, 1, 7),
            (Cells{"[days]", "[STB/d]", "[STB/d]", "[mmscf/d]", "[psia]", "[psia]", "[-]"}));
  EXPECT_EQ(Row(byLayer, 2, 7),
            (Cells{"30.0", "100.00", "10.00", "2.0000", "3000.00", "2500.00", ".1000"}));
  EXPECT_EQ(Row(byLayer, 3, 7),
            (Cells{"60.0", "90.00", "11.00", "1.5000", "2900.00", "2400.00", ".0000"}));
  EXPECT_EQ(Row(byLayer, 4, 7), Cells(7, ""));

  const Grid& byTime = form().TimeStepGrid;
  EXPECT_EQ(Row(byTime, 1, 7),
            (Cells{"", "[STB/d]", "[STB/d]", "[mmscf/d]", "[psia]", "[psia]", "[-]"}));
  EXPECT_EQ(Row(byTime, 2, 7),
            (Cells{"North : A", "100.00", "10.00", "2.0000", "3000.00", "2500.00", ".1000"}));
  EXPECT_EQ(Row(byTime, 3, 7), (Cells{"North : B", ".00", ".00", ".0000", ".00", ".00", ".0000"}));
  EXPECT_EQ(Row(byTime, 4, 7),
            (Cells{"South : C", "5.00", "6.00", "7.0000", "800.00", "700.00", ".5000"}));
  EXPECT_EQ(Row(byTime, 5, 7), Cells(7, ""));
}

TEST_F(LayerData, UnitSystemChoosesLabelsAndFactors) {
  AddHostLayer(1, "W", "L");
  AddTimeSteps({1.0});
  SetLayerValues(1, 1, 629.0, 629.0, 35315000.0, 145.038, 145.038, 0.25);
  const struct {
    std::int16_t units;
    Cells labels;
    Cells values;
  } cases[] = {
      {1,
       {"[STB/d]", "[STB/d]", "[mmscf/d]", "[psia]", "[psia]", "[-]"},
       {"629.00", "629.00", "35.3150", "145.04", "145.04", ".2500"}},
      {2,
       {"[sm3/d]", "[sm3/d]", "[mmsm3/d]", "[bara]", "[bara]", "[-]"},
       {"100.00", "100.00", "1.0000", "10.00", "10.00", ".2500"}},
      {0,
       {"[sm3/d]", "[sm3/d]", "[mmsm3/d]", "[bara]", "[bara]", "[-]"},
       {"629.00", "629.00", "35.3150", "145.04", "145.04", ".2500"}},
  };
  for (const auto& c : cases) {
    state().UnitSystem = c.units;
    UpdateListBoxes();
    for (const Grid* grid : {&form().LayerHistoryGrid, &form().TimeStepGrid}) {
      Cells labels = Row(*grid, 1, 7), values = Row(*grid, 2, 7);
      labels.erase(labels.begin());
      values.erase(values.begin());
      EXPECT_EQ(labels, c.labels) << c.units;
      EXPECT_EQ(values, c.values) << c.units;
    }
    EXPECT_EQ(form().LayerHistoryGrid.Text(1, 2), "1.0");
  }
}

// Values large enough that each metric factor shows in its last digit: 6.28 or 6.30 for 6.29,
// 35.314 or 35.316 for 35.315 and 14.5037 or 14.5039 for 14.5038 each change the text shown.
TEST_F(LayerData, EachMetricFactorIsPinnedToItsLastDigit) {
  AddHostLayer(1, "W", "L");
  AddTimeSteps({1.0});
  SetLayerValues(1, 1, 6290000.0, 3145000.0, 3531500000.0, 145038.0, 72519.0, 0.25);
  state().UnitSystem = 2;
  UpdateListBoxes();
  for (const Grid* grid : {&form().LayerHistoryGrid, &form().TimeStepGrid}) {
    Cells values = Row(*grid, 2, 7);
    values.erase(values.begin());
    EXPECT_EQ(values,
              (Cells{"1000000.00", "500000.00", "100.0000", "10000.00", "5000.00", ".2500"}));
  }
}

TEST_F(LayerData, NumbersHaveFixedDecimalsNoGroupingNoLeadingZeroAndTheRegionalSeparator) {
  AddHostLayer(1, "W", "L");
  AddTimeSteps({0.5});
  SetLayerValues(1, 1, 12345678.9, -12.5, -250000.0, -0.25, 0.004, -0.00001);
  UpdateListBoxes();
  EXPECT_EQ(form().TimeList.Items(), Cells{".5 [days]"});
  EXPECT_EQ(Row(form().LayerHistoryGrid, 2, 7),
            (Cells{".5", "12345678.90", "-12.50", "-.2500", "-.25", ".00", ".0000"}));

  regional.separator = ",";
  UpdateListBoxes();
  EXPECT_EQ(form().TimeList.Items(), Cells{",5 [days]"});
  EXPECT_EQ(form().TimeStepGrid.Text(2, 2), "12345678,90");
}

TEST_F(LayerData, ATimeSelectionOutsideTheStepsLeavesTheByTimeGridWithItsUnitsRowOnly) {
  ThreeLayersTwoSteps();
  for (std::int16_t time : {0, 3, -1}) {
    form().TimeToDisplayDataFor = time;
    UpdateListBoxes();
    EXPECT_EQ(form().TimeList.ListIndex(), -1) << time;
    EXPECT_EQ(form().TimeStepGrid.Cells().size(), 6u) << time;  // columns 2-7 of row 1
    EXPECT_EQ(form().LayerHistoryGrid.Text(1, 3), "60.0") << time;
  }
}

TEST_F(LayerData, ALayerSelectionOutsideTheLayersSelectsNoItem) {
  ThreeLayersTwoSteps();
  for (std::int16_t layer : {0, 4}) {
    form().LayerToDisplayDataFor = layer;
    UpdateListBoxes();
    EXPECT_EQ(form().LayerList.ListIndex(), -1) << layer;
  }
  form().LayerToDisplayDataFor = 3;
  UpdateListBoxes();
  EXPECT_EQ(form().LayerList.ListIndex(), 2);
}

TEST_F(LayerData, NegativeNetWellNumberNamesTheWellOfItsAbsoluteValue) {
  AddHostLayer(-2, "Two", "Deep");
  AddTimeSteps({30.0});
  UpdateListBoxes();
  EXPECT_EQ(form().LayerList.Items(), Cells{"Two : Deep"});
  EXPECT_EQ(form().TimeStepGrid.Text(1, 2), "Two : Deep");
}

TEST_F(LayerData, ByLayerGridListsStepsUpToTheCurrentOneAndTheTimeListUpToTheLast) {
  ThreeLayersTwoSteps();
  link.Set("CURRENTTIMESTEP", 1);
  UpdateListBoxes();
  EXPECT_EQ(form().TimeList.ListCount(), 2);
  EXPECT_EQ(form().LayerHistoryGrid.Text(1, 2), "30.0");
  EXPECT_EQ(form().LayerHistoryGrid.Text(1, 3), "");
}

TEST_F(LayerData, CurrentStepAboveTheLastFailsUpdateListBoxesWithError9AfterTheLists) {
  ThreeLayersTwoSteps();
  link.Set("MAXTIMESTEP", 1);  // CurrentTimeStep stays 2
  EXPECT_EQ(link.SetNum("UPDATELISTBOXES").hr, kSubscript);
  EXPECT_EQ(form().LayerList.ListCount(), 3);
  EXPECT_EQ(form().TimeList.Items(), Cells{"30.0 [days]"});
  EXPECT_EQ(form().LayerHistoryGrid.Text(1, 2), "30.0");  // drawn before the failure
  EXPECT_EQ(form().TimeStepGrid.Text(1, 2), "");
}

TEST_F(LayerData, ListClicksChooseWhatTheGridsShow) {
  ThreeLayersTwoSteps();
  SetLayerValues(3, 2, 42, 0, 0, 0, 0, 0);
  UpdateListBoxes();
  form().LayerList.SetListIndex(2);
  form().OnLayerChosen();
  EXPECT_EQ(form().LayerToDisplayDataFor, 3);
  EXPECT_EQ(form().LayerHistoryGrid.Text(2, 3), "42.00");

  form().TimeList.SetListIndex(1);
  form().OnTimeChosen();
  EXPECT_EQ(form().TimeToDisplayDataFor, 2);
  EXPECT_EQ(form().TimeStepGrid.Text(2, 4), "42.00");

  // No selection changes nothing.
  form().LayerList.SetListIndex(-1);
  form().OnLayerChosen();
  form().TimeList.SetListIndex(-1);
  form().OnTimeChosen();
  EXPECT_EQ(form().LayerToDisplayDataFor, 3);
  EXPECT_EQ(form().TimeToDisplayDataFor, 2);
  EXPECT_TRUE(Messages().empty());
}

TEST_F(LayerData, ListClickMeetingError9ReportsItAndKeepsTheStateAtTheError) {
  ThreeLayersTwoSteps();
  UpdateListBoxes();
  link.Set("MAXTIMESTEP", 1);
  form().LayerList.SetListIndex(1);
  form().OnLayerChosen();
  EXPECT_EQ(form().LayerToDisplayDataFor, 2);
  EXPECT_EQ(form().LayerHistoryGrid.Text(1, 2), "30.0");
  EXPECT_EQ(form().LayerHistoryGrid.Text(1, 3), "");
  const Cells messages = Messages();
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].rfind("ERROR : ", 0), 0u);
  EXPECT_NE(messages[0].find("List_LayerToDisplayDataFor"), std::string::npos);
  EXPECT_NE(messages[0].find("error 9"), std::string::npos);
  EXPECT_EQ(state().TextTypes[1], "ERROR");
  EXPECT_EQ(form().LastHandlerError(), messages[0]);

  form().OnUpdateTimes();
  EXPECT_EQ(Messages().size(), 2u);
  EXPECT_NE(Messages()[1].find("UpdateTimes"), std::string::npos);
}

TEST_F(LayerData, AHostLayerAboveTheLayerCellsFailsTheByTimeGridWithError9) {
  for (int i = 1; i <= 1025; ++i) AddHostLayer(1, "W", "L");
  AddTimeSteps({30.0});
  EXPECT_EQ(link.SetNum("UPDATELISTBOXES").hr, kSubscript);
  EXPECT_EQ(form().TimeStepGrid.Text(1, 1025), "W : L");  // layer 1024
  EXPECT_EQ(form().TimeStepGrid.Text(1, 1026), "W : L");  // name written first
  EXPECT_EQ(form().TimeStepGrid.Text(2, 1026), "");
}

TEST_F(LayerData, GridsGrowToShowEveryTimeStep) {
  AddHostLayer(1, "W", "L");
  std::vector<double> times;
  for (int t = 1; t <= 600; ++t) times.push_back(t);
  AddTimeSteps(times);
  UpdateListBoxes();
  EXPECT_EQ(form().TimeList.ListCount(), 600);
  EXPECT_EQ(form().LayerHistoryGrid.Rows(), 601);
  EXPECT_EQ(form().LayerHistoryGrid.Text(1, 601), "600.0");
  // A smaller redraw returns to the design-time size.
  link.Set("CURRENTTIMESTEP", 3);
  UpdateListBoxes();
  EXPECT_EQ(form().LayerHistoryGrid.Rows(), 500);
}

}  // namespace
}  // namespace corvane::testing
