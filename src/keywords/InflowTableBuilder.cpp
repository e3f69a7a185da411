#include "keywords/InflowTableBuilder.h"

#include <optional>
#include <string>

#include "core/RuntimeError.h"
#include "keywords/PushLines.h"
#include "keywords/PushList.h"
#include "mbal/Discovery.h"
#include "mbal/LayerInflow.h"
#include "state/Messages.h"

namespace corvane {

namespace {

constexpr double kAtmosphericPressure = 14.7;
constexpr int kRows = 10;
constexpr double kPressureIntervals = 9.0;
constexpr double kGasRateDivisor = 1000000.0;
constexpr double kWaterCutFactor = 100.0;
constexpr const char* kTestModelName = "test1";

// What one build knows about the layer's well and its table.
struct Build {
  std::int16_t slot = 0;
  std::int16_t step = 0;
  std::int16_t hostWellType = 0;
  std::int16_t wellTypeCode = 0;
  bool gasForm = false;
  bool injectionForm = false;
  double ps = 0.0;
  double cgr = 0.0;
  double wgr = 0.0;
};

struct RowValues {
  double pi = 0.0;
  double q = 0.0;
  double gor = 0.0;
  double waterCut = 0.0;
};

double NotNegative(double value) {
  return value < 0.0 ? 0.0 : value;
}

// Asks the driver for the well type and the tank pressure of the layer. False when the build
// ends here (the server dropped out, or MBAL has no data for the layer).
bool ExchangeLayer(LinkState& link, Build& build) {
  const LayerInflow inflow = ReadLayerInflow(link, build.slot);
  if (inflow.answer == LayerInflow::Answer::ServerLost) return false;
  if (inflow.answer == LayerInflow::Answer::NoSuchLayer) {
    AddTextString(link, "ERROR : Code 216 returned from Getting IPRTYPE data", "ERROR");
    ClearPushStrings(link);
    return false;
  }
  const std::int16_t code = inflow.wellTypeCode;
  build.wellTypeCode = code;
  build.gasForm = code == 0 || code == 3 || code == 5 || code == 7;
  build.injectionForm = code == 2 || code == 3;
  build.ps = inflow.resPress + kAtmosphericPressure;
  return true;
}

// Asks the driver for the rates of row i at bottom-hole pressure pi.
RowValues ExchangeRow(LinkState& link, Build& build, int i, double pi) {
  RowValues row;
  double g = pi - kAtmosphericPressure;
  if (g < 0.0) g = 0.0;
  row.pi = g + kAtmosphericPressure;
  const InflowRatios ratios = !build.gasForm            ? InflowRatios::GasOilAndWaterCut
                              : build.wellTypeCode == 5 ? InflowRatios::Condensate
                                                        : InflowRatios::Water;
  const LayerRates rates = ReadRatesAtFlowingPressure(link, g, ratios);
  if (build.gasForm) {
    build.cgr = NotNegative(rates.cgr);
    build.wgr = NotNegative(rates.wgr);
  } else {
    row.gor = NotNegative(rates.gor);
    double waterCut = kWaterCutFactor * rates.waterCutFraction;
    if (waterCut > kWaterCutFactor) waterCut = kWaterCutFactor;
    row.waterCut = NotNegative(waterCut);
  }
  row.q = NotNegative(rates.qTot);
  // The rows at the static pressure give nothing.
  if ((!build.injectionForm && i == 1) || (build.injectionForm && i == kRows)) row.q = 0.0;
  return row;
}

// The built-in synthetic model of row i.
RowValues TestModelRow(const Build& build, double timeInDays, int i) {
  const double L = build.slot;
  const double T = timeInDays;
  RowValues row;
  row.pi = (4100.0 - 100.0 * L - 1000.0 * T / 720.0) * (1.0 - 0.02 * (i - 1));
  row.q = 2500.0 * (i - 1);
  row.gor = (T / 720.0 + 1.0) * (100.0 * i + 500.0);
  row.waterCut = (i - 1) * 8.0 * T / 720.0 + 2.0 * (i - 1);
  return row;
}

void AppendTable(LinkState& link, Build& build, bool testMode) {
  const std::int16_t slot = build.slot;
  const RegionalSettings& regional = *link.platform.regional;
  const std::string& mainCode = link.HostLayerMainCode[slot];
  const std::string& name = link.HostLayerName[slot];
  AddPushString(link, build.gasForm ? GasTableHeaderLine(mainCode, name)
                                    : OilTableHeaderLine(mainCode, name));
  const double ps = build.ps;
  // The pressure range is fixed by the static pressure: from atmospheric up to it when the
  // well produces, from it up to twice it when the well injects.
  const double top = build.injectionForm ? 2.0 * ps : ps;
  const double step = build.injectionForm ? (top - ps) / kPressureIntervals
                                          : (ps - kAtmosphericPressure) / kPressureIntervals;
  const double timeInDays = testMode ? link.TimeInDays[build.step] : 0.0;
  for (int i = kRows; i >= 1; --i) {
    RowValues row;
    if (testMode) {
      row = TestModelRow(build, timeInDays, i);
    } else {
      double pi = top - (i - 1) * step;
      if (i == kRows) pi = build.injectionForm ? ps : kAtmosphericPressure;
      row = ExchangeRow(link, build, i, pi);
    }
    const double dP = build.injectionForm ? row.pi - ps : ps - row.pi;
    if (build.gasForm) {
      AddPushString(link,
                    GasTableRowLine(regional, mainCode, name, i, row.q / kGasRateDivisor, dP));
    } else {
      std::optional<ProducerColumns> producer;
      if (build.hostWellType == 1) producer = ProducerColumns{row.gor, row.waterCut};
      AddPushString(link, OilTableRowLine(regional, mainCode, name, i, row.q, dP, producer));
    }
  }
  if (!build.injectionForm) {
    AddPushString(link, StaticPressureLine(regional, mainCode, name, link.LayerTankPressure[slot]));
  }
}

}  // namespace

void CreatePushStrings(LinkState& link, std::int16_t& Num) {
  // Without a server no table can be built: the list is emptied, so that the lines of an
  // earlier build are never taken for this layer's.
  if (link.ServerActive == 0) {
    ClearPushStrings(link);
    return;
  }
  Build build;
  build.slot = link.PushLayerNumber;
  build.step = link.CurrentTimeStep;
  const std::int16_t L = build.slot;
  if (L == 0 || link.MbalWellIndex[L] <= 0) {
    ClearPushStrings(link);
    return;
  }
  const std::int16_t hostWell = link.HostLayerWell[L];
  build.hostWellType = link.NetWellType[hostWell];
  UpdateLayers(link, L);
  link.LayerTankPressure[L] = 0.0;
  if (L < 1 || L > link.NumHostLayers || L > link.NumMbalLayers) {
    Num = 1;
    return;
  }
  Num = 0;
  ClearPushStrings(link);

  if (link.LayerOpenStatus.Get(L, build.step)) {
    const bool testMode = link.MbalModelName == kTestModelName;
    if (testMode) {
      build.ps = 4100.0 - 100.0 * L - 1000.0 * link.TimeInDays[build.step] / 720.0;
    } else if (!ExchangeLayer(link, build)) {
      return;
    }
    if (build.ps < kAtmosphericPressure) {
      const std::string warning = "WARNING : Static pressure of tank linked to well " +
                                  link.NetWellName[hostWell] +
                                  " is below atmospheric. Layer has been shut.";
      AddTextString(link, warning, "ERROR");
      AddTextString(link, warning, "EVENT");
      link.LayerOpenStatus.Set(L, build.step, false);
    } else {
      link.LayerTankPressure[L] = build.ps;
      const std::int16_t well = AbsInt16(hostWell);
      if (link.HostLayerModelIndex[L] > 0 &&
          link.LayerTankPressure[L] > link.WellStaticPressure[well]) {
        link.WellStaticPressure[well] = link.LayerTankPressure[L];
      }
      AppendTable(link, build, testMode);
    }
  }

  AddPushString(link, RemoveLine(link.HostLayerMainCode[L], link.HostLayerName[L]));
  if (build.gasForm) {
    AddPushString(link, build.wellTypeCode == 5
                            ? CondensateRatioLine(*link.platform.regional, build.cgr)
                            : WaterRatioLine(*link.platform.regional, build.wgr));
  }
}

void SetCreatePushStrings(LinkState& link, std::int16_t& Num, double&) {
  CreatePushStrings(link, Num);
}

}  // namespace corvane
