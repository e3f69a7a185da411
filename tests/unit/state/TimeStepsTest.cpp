#include <gtest/gtest.h>

#include <cmath>

#include "support/TestLink.h"

namespace corvane {
namespace {

using testing::kSubscript;
using testing::TestLink;

class TimeSteps : public ::testing::Test {
 protected:
  void SetUp() override { link.Set("INITIALISECORVANE"); }

  // Host layers of the given net wells and model indices, in order.
  void AddLayers(std::initializer_list<std::pair<int, int>> wellAndModelIndex) {
    for (const auto& [well, modelIndex] : wellAndModelIndex) {
      link.Set("ADDZORLAYERNAME", static_cast<std::int16_t>(well), "L");
      link.Set("ZORLAYERMODELINDEX", link.state().NumHostLayers, modelIndex);
    }
  }

  TestLink link;
};

TEST_F(TimeSteps, CurrentWellAddressingPassesOverLinkedShutLayers) {
  // Layers 1..6: well 1, 1, 2 linked shut, 1, 2 linked open, 2 unlinked shut.
  AddLayers({{1, 1}, {1, 1}, {2, 7}, {1, 1}, {2, 7}, {2, -7}});
  link.Set("CURRENTTIMESTEP", 1);
  link.Set("OPENZORLAYER", 5);
  link.Set("WELLNUMBER", 2);
  const struct {
    std::int16_t n;
    int layer;
  } cases[] = {{1, 5}, {2, 6}, {3, 0}, {0, 0}, {-1, 0}};
  for (const auto& c : cases) {
    link.Set("LAYEROILRATE", c.n, 100.0 + c.n);
    EXPECT_EQ(link.state().LayerOilRate.Get(c.layer, 1), 100.0 + c.n) << c.n;
    EXPECT_EQ(link.Num("LAYEROILRATE", c.n), 100.0 + c.n) << c.n;
  }
}

TEST_F(TimeSteps, UnmatchedPositionsShareCellZero) {
  AddLayers({{1, 1}});
  link.Set("WELLNUMBER", 1);
  link.Set("LAYERWATERRATE", 9, 100.0);
  EXPECT_EQ(link.Num("LAYERWATERRATE", 8), 100.0);
  EXPECT_EQ(link.Num("LAYERWATERRATE2", 0), 100.0);
}

TEST_F(TimeSteps, SuffixedRowsAddressLayersDirectly) {
  link.Set("LAYERGASRATE2", 1024, 5.0);
  EXPECT_EQ(link.Num("LAYERGASRATE2", 1024), 5.0);
  link.Set("LAYERGASRATE2", 1025, 6.0);  // no cells above 1024: ignored
  const auto above = link.GetNum("LAYERGASRATE2", 1025, 7.0);
  EXPECT_EQ(above.hr, kSuccess);
  EXPECT_EQ(above.datum, 7.0);
  EXPECT_EQ(link.GetNum("LAYERGASRATE2", -1).hr, kSubscript);
  EXPECT_EQ(link.SetNum("LAYERGASRATE2", -1, 1.0).hr, kSubscript);
  for (const char* name :
       {"LAYEROILRATE2", "LAYERWATERRATE2", "LAYERSTATPRESSURE2", "LAYERFLOWPRESSURE2"}) {
    link.Set(name, 3, -0.0);
    const auto got = link.GetNum(name, 3, 1.0);
    EXPECT_TRUE(got.datum == 0.0 && std::signbit(got.datum)) << name << " keeps -0";
  }
}

TEST_F(TimeSteps, NewStepsStartShutAndEmpty) {
  AddLayers({{1, 1}, {1, 1}});
  link.Set("MAXTIMESTEP", 2);
  link.Set("CURRENTTIMESTEP", 2);
  EXPECT_EQ(link.Num("LAYEROPENSTATUS", 1), 0.0);
  link.Set("CURRENTTIMESTEP", 4);
  EXPECT_EQ(link.state().MaxTimeStep, 4);
  EXPECT_EQ(link.Num("LAYEROPENSTATUS", 2), 0.0);
  EXPECT_EQ(link.Num("LAYEROILRATE2", 2), 0.0);
}

TEST_F(TimeSteps, LoweringMaxTimeStepDiscardsLaterSteps) {
  link.Set("MAXTIMESTEP", 5);
  link.Set("CURRENTTIMESTEP", 3);
  link.Set("LAYEROILRATE2", 1, 30.0);
  link.Set("CURRENTTIMESTEP", 5);
  link.Set("LAYEROILRATE2", 1, 50.0);
  link.Set("MAXTIMESTEP", 3);
  EXPECT_EQ(link.GetNum("LAYEROILRATE2", 1).hr, kSubscript);  // step 5 is gone
  link.Set("MAXTIMESTEP", 5);
  EXPECT_EQ(link.Num("LAYEROILRATE2", 1), 0.0);
  link.Set("CURRENTTIMESTEP", 3);
  EXPECT_EQ(link.Num("LAYEROILRATE2", 1), 30.0);
  // A negative bound fails and changes nothing.
  EXPECT_EQ(link.SetNum("MAXTIMESTEP", -1).hr, kSubscript);
  EXPECT_EQ(link.state().MaxTimeStep, 5);
  EXPECT_EQ(link.Num("LAYEROILRATE2", 1), 30.0);
}

TEST_F(TimeSteps, EveryCellRowFailsOutsideTheStoredSteps) {
  AddLayers({{1, 1}});
  link.Set("WELLNUMBER", 1);
  link.Set("CURRENTTIMESTEP", -1);
  for (const char* name :
       {"LAYEROILRATE", "LAYEROILRATE2", "TIMEINDAYS", "OPENZORLAYER", "OPENZORWELL", "DOWNTIME",
        "SHUTALLMAPPEDWELLSATSTART", "ZEROALLLAYERRATESATTHISTIMESTEP"}) {
    EXPECT_EQ(link.SetNum(name, 1, 1.0).hr, kSubscript) << name;
  }
  for (const char* name : {"LAYEROPENSTATUS", "ISWELLOPEN", "LAYERGASRATE", "LAYERGASRATE2"}) {
    EXPECT_EQ(link.GetNum(name, 1).hr, kSubscript) << name;
  }
}

TEST_F(TimeSteps, OpeningAndClosingByLayerAndByWell) {
  AddLayers({{1, 1}, {-2, 1}, {2, 1}});
  link.Set("CURRENTTIMESTEP", 1);
  link.Set("OPENZORWELL", 2);
  EXPECT_EQ(link.Num("LAYEROPENSTATUS", 1), 0.0);
  EXPECT_EQ(link.Num("LAYEROPENSTATUS", 2), 1.0);  // net well -2 is reached by 2
  EXPECT_EQ(link.Num("ISWELLOPEN", 2), 1.0);
  EXPECT_EQ(link.Num("ISWELLOPEN", 1), 0.0);
  link.Set("CLOSEZORLAYER", 3);
  EXPECT_EQ(link.Num("ISWELLOPEN", 2), 1.0);  // layer 2 still open
  link.Set("CLOSEZORWELL", 2);
  EXPECT_EQ(link.Num("ISWELLOPEN", 2), 0.0);
  // The layer rows are bounded by the 1024 layer cells, not by the host layers.
  link.Set("OPENZORLAYER", 10);
  EXPECT_TRUE(link.state().LayerOpenStatus.Get(10, 1));
  EXPECT_EQ(link.Num("LAYEROPENSTATUS", 10), 0.0);
  link.Set("OPENZORLAYER", 1025);
  link.Set("OPENZORLAYER", 0);
  EXPECT_FALSE(link.state().LayerOpenStatus.Get(0, 1));
}

TEST_F(TimeSteps, DowntimeComparesTheNetWellWithItsSign) {
  AddLayers({{-2, 1}, {2, 1}});
  link.Set("DOWNTIME", 2, 0.25);
  link.Set("DOWNTIME", -2, 0.5);
  EXPECT_EQ(link.state().LayerDowntime.Get(1, 0), 0.5);
  EXPECT_EQ(link.state().LayerDowntime.Get(2, 0), 0.25);
}

TEST_F(TimeSteps, CopyOpenStatusOnlyFromStepTwoOn) {
  AddLayers({{1, 1}, {1, 1}});
  link.Set("OPENZORLAYER", 1);  // step 0
  link.Set("CURRENTTIMESTEP", 1);
  link.Set("COPYLAYEROPENCLOSESTATUS");
  EXPECT_EQ(link.Num("LAYEROPENSTATUS", 1), 0.0);
  link.Set("OPENZORLAYER", 2);
  link.Set("CURRENTTIMESTEP", 2);
  link.Set("OPENZORLAYER", 1);
  link.Set("COPYLAYEROPENCLOSESTATUS");
  EXPECT_EQ(link.Num("LAYEROPENSTATUS", 1), 0.0);  // overwritten from step 1
  EXPECT_EQ(link.Num("LAYEROPENSTATUS", 2), 1.0);
}

TEST_F(TimeSteps, ShutAllMappedWellsAtStartKeepsUnlinkedLayers) {
  AddLayers({{1, 3}, {1, 0}, {1, -3}});
  link.Set("OPENZORWELL", 1);
  link.Set("SHUTALLMAPPEDWELLSATSTART");
  EXPECT_EQ(link.Num("LAYEROPENSTATUS", 1), 0.0);
  EXPECT_EQ(link.Num("LAYEROPENSTATUS", 2), 1.0);
  EXPECT_EQ(link.Num("LAYEROPENSTATUS", 3), 1.0);
}

TEST_F(TimeSteps, ZeroingRatesLeavesOtherStepsCellZeroAndPressures) {
  link.Set("CURRENTTIMESTEP", 2);
  for (std::int16_t i : {0, 1, 1024}) {
    link.Set("LAYEROILRATE2", i, 1.0);
    link.Set("LAYERWATERRATE2", i, 2.0);
    link.Set("LAYERGASRATE2", i, 3.0);
    link.Set("LAYERSTATPRESSURE2", i, 4.0);
  }
  link.Set("CURRENTTIMESTEP", 1);
  link.Set("LAYEROILRATE2", 1, 9.0);
  link.Set("CURRENTTIMESTEP", 2);
  link.Set("ZEROALLLAYERRATESATTHISTIMESTEP");
  for (const char* rate : {"LAYEROILRATE2", "LAYERWATERRATE2", "LAYERGASRATE2"}) {
    EXPECT_EQ(link.Num(rate, 1), 0.0) << rate;
    EXPECT_EQ(link.Num(rate, 1024), 0.0) << rate;
    EXPECT_NE(link.Num(rate, 0), 0.0) << rate;
  }
  EXPECT_EQ(link.Num("LAYERSTATPRESSURE2", 1), 4.0);
  link.Set("CURRENTTIMESTEP", 1);
  EXPECT_EQ(link.Num("LAYEROILRATE2", 1), 9.0);
}

TEST_F(TimeSteps, WellNumberOutsideTheNetWellsIsIgnored) {
  AddLayers({{1, 1}, {2, 1}});
  link.Set("WELLNUMBER", 2);
  link.Set("WELLNUMBER", 0);
  link.Set("WELLNUMBER", 3);
  EXPECT_EQ(link.state().CurrentWell, 2);
}

TEST_F(TimeSteps, AHostLayerAboveTheLayerCellsStopsTheLoopThere) {
  link.state().NumHostLayers = 1025;
  link.state().NumNetWells = 1;
  link.Set("NUMNETWELLS", 2);  // resizes the registry to the raised count
  for (int i = 1; i <= 1025; ++i) link.state().HostLayerWell.Set(i, 1);
  EXPECT_EQ(link.SetNum("OPENZORWELL", 1).hr, kSubscript);
  EXPECT_TRUE(link.state().LayerOpenStatus.Get(1024, 0));  // the layers before stay changed
}

// A step holds the cells its values need: up to its highest layer written, however many layers
// the registry has. A step written like the one before takes that one's room at once.
TEST_F(TimeSteps, AStepHoldsTheCellsItsValuesNeed) {
  for (int i = 0; i < 500; ++i) AddLayers({{1, 1}});
  LayerTimeArray<double>& oil = link.state().LayerOilRate;
  link.Set("CURRENTTIMESTEP", 2);
  const std::size_t empty = oil.CellBytes();
  link.Set("CURRENTTIMESTEP", 1);
  link.Set("LAYEROILRATE2", 3, 10.0);
  EXPECT_EQ(oil.CellBytes() - empty, 4 * sizeof(double));  // layers 0 to 3, not 501
  link.Set("CURRENTTIMESTEP", 2);
  for (int i = 1; i <= 3; ++i) link.Set("LAYEROILRATE2", static_cast<std::int16_t>(i), 20.0);
  EXPECT_EQ(oil.CellBytes() - empty, 8 * sizeof(double));
  EXPECT_EQ(oil.Get(3, 1), 10.0);
  EXPECT_EQ(oil.Get(2, 2), 20.0);
}

}  // namespace
}  // namespace corvane
