// The developer test panel of the link dialog: buttons that drive the link without a host.
#include "core/RuntimeError.h"
#include "dialog/Mainform.h"
#include "keywords/InflowTableBuilder.h"
#include "mbal/Discovery.h"
#include "mbal/Model.h"
#include "mbal/Offtakes.h"
#include "mbal/Stepping.h"
#include "state/Mapping.h"
#include "state/Sizing.h"

namespace corvane {

namespace {

struct TestHostLayer {
  const char* name;
  const char* mainCode;
  std::int16_t modelIndex;
  std::int16_t well;
};

struct TestMbalSlot {
  const char* name;
  std::int16_t well;
  std::int16_t layer;
};

// The test registry.
const char* const kTestNetWells[] = {"Prod1", "Prod2", "Prod3"};
const TestHostLayer kTestHostLayers[] = {{"Complete1", "VOGEL", 1, 2},
                                         {"Complete2", "LPI", 1, 2},
                                         {"Complete3", "GPI", 1, 2},
                                         {"Complete1", "JONES", -1, 3},
                                         {"Complete2", "BACKPRES", -1, 3}};
const char* const kTestMbalWells[] = {"Prod1", "HighGas", "HighWater", "InjGas", "InjWat"};
const TestMbalSlot kTestMbalSlots[] = {{"Lay1", 1, 1},  {"Lay2", 1, 2},  {"Lay3", 1, 3},
                                       {"Lay1b", 2, 1}, {"Lay2b", 3, 1}, {"Lay3b", 4, 1},
                                       {"Lay4b", 5, 1}, {"Lay4c", 5, 2}};

template <typename T, std::size_t N>
constexpr std::int16_t CountOf(const T (&)[N]) {
  return static_cast<std::int16_t>(N);
}

// Fixed values of the other buttons.
constexpr std::int16_t kTestPushLayer = 3;
constexpr std::int16_t kTestUpdateSlot = 2;
constexpr std::int16_t kTestMappedHostLayer = 4;
constexpr std::int16_t kTestMappedSlot = 1;
constexpr double kTestTimeInterval = 30.0;
constexpr std::int16_t kTestRateLayer = 1;
constexpr double kTestOilRate = 2000000.0;
constexpr double kTestWaterRate = 2000000.0;
constexpr double kTestGasRate = 10000000.0;
constexpr double kTestTimeAdvance = 2000.0;

}  // namespace

void Mainform::LoadTestRegistry() {
  link_.NumMbalWells = CountOf(kTestMbalWells);
  link_.NumMbalLayers = CountOf(kTestMbalSlots);
  link_.NumNetWells = CountOf(kTestNetWells);
  link_.NumHostLayers = CountOf(kTestHostLayers);
  ResizeStorage(link_);

  for (long n = 1; n <= CountOf(kTestNetWells); ++n) link_.NetWellName[n] = kTestNetWells[n - 1];
  for (long i = 1; i <= CountOf(kTestHostLayers); ++i) {
    const TestHostLayer& layer = kTestHostLayers[i - 1];
    link_.HostLayerName[i] = layer.name;
    link_.HostLayerMainCode[i] = layer.mainCode;
    link_.HostLayerModelIndex[i] = layer.modelIndex;
    link_.HostLayerWell.Set(i, layer.well);
  }
  for (long m = 1; m <= CountOf(kTestMbalWells); ++m) link_.MbalWellName[m] = kTestMbalWells[m - 1];
  for (long s = 1; s <= CountOf(kTestMbalSlots); ++s) {
    const TestMbalSlot& slot = kTestMbalSlots[s - 1];
    link_.MbalLayerName[s] = slot.name;
    link_.MbalWellIndex[s] = slot.well;
    link_.MbalLayerIndex[s] = slot.layer;
  }

  RestoreAllValuesToForm();
}

void Mainform::OnAddTestData() {
  Handle("AddTestData (button \"Add Test Data\")", [&] { LoadTestRegistry(); });
}

void Mainform::OnGetMbalWellNames() {
  Handle("GetMBALWellNames (button \"GetMBALWellNames\")", [&] {
    StoreAllValuesFromForm();
    GetWellAndLayerNames(link_, updates_);
    RestoreAllValuesToForm();
  });
}

void Mainform::OnTestPushLines() {
  Handle("TestPUSHmaker (button \"Test PUSH block maker\")", [&] {
    if (link_.CurrentTimeStep == 0) link_.CurrentTimeStep = 1;
    link_.PushLayerNumber = kTestPushLayer;
    link_.MaxTimeStep = link_.CurrentTimeStep;
    ResizeStorage(link_);
    link_.LayerOpenStatus.Set(link_.PushLayerNumber, link_.CurrentTimeStep, true);
    InitialiseModel(link_);
    UpdateLayers(link_, kTestUpdateSlot);
    std::int16_t num = 0;
    CreatePushStrings(link_, num);
  });
}

void Mainform::OnTestMapping() {
  Handle("TestMapping (button \"Test Mapping\")",
         [&] { MapMbalLayerToHostLayer(link_, kTestMappedHostLayer, kTestMappedSlot); });
}

void Mainform::OnAddOneToTimeStep() {
  Handle("Add1totimestep (button \"TimeStep +1\")", [&] {
    link_.CurrentTimeStep = ToInt16(link_.CurrentTimeStep + 1L);
    if (link_.CurrentTimeStep > link_.MaxTimeStep) {
      link_.MaxTimeStep = link_.CurrentTimeStep;
      ResizeStorage(link_);
    }
  });
}

void Mainform::OnCalculateOfftake() {
  Handle("SUmofftakes (button \"Calculate offtake\")", [&] {
    const long t = link_.CurrentTimeStep;
    link_.TimeInterval = kTestTimeInterval;
    link_.LayerOpenStatus.Set(link_.PushLayerNumber, t, true);
    link_.LayerOilRate.Set(kTestRateLayer, t - 1, kTestOilRate);
    link_.LayerWaterRate.Set(kTestRateLayer, t - 1, kTestWaterRate);
    link_.LayerGasRate.Set(kTestRateLayer, t - 1, kTestGasRate);
    UpdateCumulativeOfftakes(link_);
  });
}

void Mainform::OnGoToNextTime() {
  Handle("Gotonexttime (button \"Goto Next Time\")", [&] {
    const long t = link_.CurrentTimeStep;
    const double previous = link_.TimeInDays[t - 1];
    link_.TimeInDays[t] = previous + kTestTimeAdvance;
    GoToNextTimeStep(link_);
  });
}

void Mainform::OnTestDateBetween() {
  Handle("TestDateBetween (button \"DaysBetween\")",
         [&] { DayBetweenLabel = Format(PredictionStartDay(link_), 0); });
}

}  // namespace corvane
