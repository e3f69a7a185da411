#include "keywords/InflowTableBuilder.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "core/PortableMath.h"
#include "core/RuntimeError.h"
#include "keywords/PushLines.h"
#include "keywords/PushList.h"
#include "keywords/StepAverage.h"
#include "mbal/Discovery.h"
#include "mbal/LayerInflow.h"
#include "mbal/TankProbe.h"
#include "platform/Settings.h"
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

// The ratios a row of the build reads with its rate.
InflowRatios RatiosOf(const Build& build) {
  if (!build.gasForm) return InflowRatios::GasOilAndWaterCut;
  return build.wellTypeCode == 5 ? InflowRatios::Condensate : InflowRatios::Water;
}

// Asks the driver for the rates of row i at bottom-hole pressure pi.
RowValues ExchangeRow(LinkState& link, Build& build, int i, double pi) {
  RowValues row;
  double g = pi - kAtmosphericPressure;
  if (g < 0.0) g = 0.0;
  row.pi = g + kAtmosphericPressure;
  const LayerRates rates = ReadRatesAtFlowingPressure(link, g, RatiosOf(build));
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

InflowTableMemory& Remembered(LinkState& link, std::int16_t slot) {
  const auto index = static_cast<std::size_t>(slot);
  if (link.InflowTables.size() <= index) link.InflowTables.resize(index + 1);
  return link.InflowTables[index];
}

// Where the rows of a graded table sit: row i at this fraction of the table's pressure range
// away from the static pressure (row 1 at it, row 10 at the far end). Close rows near the static
// pressure follow the steep start of a back-pressure curve; the wider ones below follow Vogel's
// curve and the kink of a composite one. With them the host's straight lines between rows stay
// within 2 % of the layer's own inflow relation (docs/coupling.md gives the measure).
constexpr std::array<double, kRows> kGradedRowFraction{0.0,  0.0028, 0.025, 0.054, 0.114,
                                                       0.23, 0.42,   0.65,  0.86,  1.0};

// The bottom-hole pressure of row i of a table of the mode.
double RowPressure(InflowTableMode mode, const Build& build, int i) {
  const double ps = build.ps;
  if (mode == InflowTableMode::Exact) {
    // The pressure range is fixed by the static pressure: from atmospheric up to it when the
    // well produces, from it up to twice it when the well injects.
    const double top = build.injectionForm ? 2.0 * ps : ps;
    const double step = build.injectionForm ? (top - ps) / kPressureIntervals
                                            : (ps - kAtmosphericPressure) / kPressureIntervals;
    if (i == kRows) return build.injectionForm ? ps : kAtmosphericPressure;
    return top - (i - 1) * step;
  }
  // The same range, with row 1 at the static pressure for a producer and row 10 at it for an
  // injector, as in the exact table.
  if (build.injectionForm) return i == 1 ? 2.0 * ps : ps + kGradedRowFraction[kRows - i] * ps;
  if (i == kRows) return kAtmosphericPressure;
  return ps - kGradedRowFraction[i - 1] * (ps - kAtmosphericPressure);
}

// The volumes a layer gives (or takes) flowing for days at the rates of row: its stream as the
// offtakes book it.
TankCumulatives StreamOf(const Build& build, const RowValues& row, double days) {
  const double volume = row.q / kGasRateDivisor * days;
  TankCumulatives stream;
  if (build.injectionForm) {
    (build.gasForm ? stream.gasInjected : stream.waterInjected) = volume;
  } else if (build.gasForm) {
    stream.gas = volume;
    stream.water = volume * build.wgr / kGasRateDivisor;
    if (build.wellTypeCode == 5) stream.oil = volume * build.cgr / kGasRateDivisor;
  } else {
    const double water = row.waterCut / kWaterCutFactor;
    stream.oil = volume * (1.0 - water);
    stream.water = volume * water;
    stream.gas = stream.oil * row.gor;
  }
  return stream;
}

// The rate a layer's host booked at a time step, in its table's units.
double BookedRate(const LinkState& link, std::int16_t layer, std::int16_t step, bool gas,
                  bool injection) {
  if (gas) return link.LayerGasRate.Get(layer, step);
  if (injection) return link.LayerWaterRate.Get(layer, step);
  return link.LayerOilRate.Get(layer, step) + link.LayerWaterRate.Get(layer, step);
}

// The share of the step's volume the probe books: small, so that the trial stays well inside
// what the tank can give, and large enough that the pressure it moves reads clearly.
constexpr double kTrialShareOfStep = 0.01;

// The drawdown's change per psi the tank's pressure changes: a producer's drawdown is the tank
// pressure less the row's, an injector's the row's less the tank's.
double Toward(const Build& build) {
  return build.injectionForm ? -1.0 : 1.0;
}

// How the rows' ratios move over the step, as the probe's trial moved them: with the tank's
// pressure (GOR, CGR) or with what it gave (water cut, WGR).
StreamRatios RatiosFromProbe(const Build& build, const RowValues& strongest, const TankProbe& probe,
                             double trialRateDays) {
  const double drawdownMoved = Toward(build) * (probe.probedPressure - build.ps);
  const auto perPsi = [&](double probed, double start) {
    return drawdownMoved != 0.0 ? (probed - start) / drawdownMoved : 0.0;
  };
  const auto perRateDay = [&](double probed, double start) {
    return (probed - start) / trialRateDays;
  };
  StreamRatios ratios;
  if (build.gasForm) {
    if (build.wellTypeCode == 5) {
      ratios.first = build.cgr;
      ratios.firstPerPsi = perPsi(NotNegative(probe.probedFirst.cgr), build.cgr);
    } else {
      ratios.first = build.wgr;
      ratios.firstPerRateDay = perRateDay(NotNegative(probe.probedFirst.wgr), build.wgr);
    }
  } else {
    const double waterCut = std::clamp(probe.probedFirst.waterCutFraction, 0.0, 1.0);
    ratios.firstPerRateDay = perRateDay(waterCut, strongest.waterCut / kWaterCutFactor);
    ratios.secondPerPsi = perPsi(NotNegative(probe.probedFirst.gor), strongest.gor);
    ratios.secondOfRemainder = true;
  }
  return ratios;
}

// What else moves the tank over the step: the other layers on it of the same kind, as their
// hosts booked them over the step before (nothing before the first step), and, compared with
// what all of them booked, what the pressure did beyond it (an aquifer, layers of the other kind).
void AllowForTheRestOfTheTank(LinkState& link, const Build& build, std::int16_t tankNumber,
                              TankOverStep& tank) {
  const double days = link.TimeInterval;
  const bool history = build.step >= 2;
  const std::int16_t before = history ? static_cast<std::int16_t>(build.step - 1) : 0;
  double bookedRateDays = 0.0;
  for (std::size_t s = 1; s < link.InflowTables.size(); ++s) {
    const InflowTableMemory& other = link.InflowTables[s];
    const auto slot = static_cast<std::int16_t>(s);
    if (other.tank != tankNumber || other.tank == 0 || slot > link.NumHostLayers) continue;
    if (other.gas != build.gasForm || other.injection != build.injectionForm) continue;
    const double rate = (1.0 - link.LayerDowntime.Get(slot, before)) *
                        BookedRate(link, slot, before, other.gas, other.injection);
    bookedRateDays += rate * link.TimeInterval;
    if (slot != build.slot) tank.othersRate += rate;
  }
  const InflowTableMemory& last = Remembered(link, build.slot);
  if (history && last.step == before && last.tank == tankNumber) {
    // The drawdown gains what the pressure did beyond what the bookings made it do.
    // The bookings moved it as the tank answered over the step, as the probe then found.
    TankOverStep then;
    then.drawdownPerRateDay = last.drawdownPerRateDay;
    then.answerChangePerPsi = last.answerChangePerPsi;
    const double beyond =
        (build.ps - last.ps) + Toward(build) * DrawdownGiven(then, bookedRateDays);
    tank.support = Toward(build) * beyond / days;
  }
}

// Replaces each row's rate by its mean over the coming step of TimeInterval days, with the tank
// pressure moving as the row's own rate and the other layers on the tank drain it. What the
// tank does is read with one probe: a trial volume of the layer's own stream booked, the
// pressure and the rates read, the tank given back its cumulatives.
void AverageOverStep(LinkState& link, Build& build, std::vector<RowValues>& rows) {
  const double days = link.TimeInterval;
  // The row that flows most sets the trial's stream: rows are 10 to 1, a producer's row 10 and
  // an injector's row 1 are furthest from the static pressure. The probe reads it first.
  const std::size_t strongestRow = build.injectionForm ? rows.size() - 1 : 0;
  const RowValues& strongest = rows[strongestRow];
  if (!(strongest.q > 0.0) || !(days > 0.0)) return;
  const double trialDays = kTrialShareOfStep * days;
  std::vector<std::size_t> order;
  order.push_back(strongestRow);
  // Rows that give nothing now (the one at the static pressure) give nothing later either.
  for (std::size_t r = 0; r < rows.size(); ++r) {
    if (r != strongestRow && rows[r].q > 0.0) order.push_back(r);
  }
  // The flowing rows over the step, the strongest first: the probe reads the probed state's
  // rates at a few of them (the rows it reads, in the order it reads them), the others follow
  // from those.
  std::vector<RowOverStep> flowing(order.size());
  std::vector<std::size_t> probed;
  const auto chooseRows = [&](double probedPressure) {
    for (std::size_t n = 0; n < order.size(); ++n) {
      const double pi = rows[order[n]].pi;
      flowing[n].drawdown = std::abs(build.ps - pi);
      flowing[n].rate = rows[order[n]].q;
      flowing[n].probedDrawdown = std::abs(probedPressure - pi);
      // A probed tank pressure on the far side of the row's pressure gives the row no flow.
      if ((probedPressure - pi) * (build.ps - pi) <= 0.0) flowing[n].probedDrawdown = 0.0;
    }
    probed = RowsToProbe(flowing);
    std::vector<double> fbhps;
    for (const std::size_t n : probed) fbhps.push_back(rows[order[n]].pi - kAtmosphericPressure);
    return fbhps;
  };
  const TankProbe probe =
      ProbeTank(link, build.slot, build.ps, StreamOf(build, strongest, trialDays), chooseRows,
                RatiosOf(build));
  // A tank that cannot take the trial keeps the rates of the start of the step this time.
  if (!probe.answered) return;
  std::vector<bool> read(order.size(), false);
  for (std::size_t k = 0; k < probed.size(); ++k) {
    read[probed[k]] = true;
    flowing[probed[k]].probedRate = probe.probedRates[k];
  }
  FillProbedRates(flowing, read, build.gasForm ? RowFit::Elasticity : RowFit::Slope);
  std::vector<RowOverStep> overStep(rows.size());
  for (std::size_t n = 0; n < order.size(); ++n) overStep[order[n]] = flowing[n];

  TankOverStep tank;
  const double trialRateDays = probe.direction * strongest.q * trialDays;
  tank.drawdownPerRateDay = std::abs(build.ps - probe.probedPressure) / std::abs(trialRateDays);
  if (probe.farther > 1.0) {
    // The answer over the first trial and over the rest of the farther one, each taken at its
    // middle.
    const double beyond = std::abs(probe.probedPressure - probe.fartherPressure) /
                          ((probe.farther - 1.0) * std::abs(trialRateDays));
    // The drawdown between the two middles moved by half the farther trial's pressure change.
    const double moved = Toward(build) * 0.5 * (probe.fartherPressure - build.ps);
    if (moved != 0.0) tank.answerChangePerPsi = (beyond - tank.drawdownPerRateDay) / moved;
  }
  tank.flowingFraction = 1.0 - link.LayerDowntime.Get(build.slot, build.step);
  AllowForTheRestOfTheTank(link, build, probe.tank.tank, tank);
  InflowTableMemory& memory = Remembered(link, build.slot);
  memory.tank = probe.tank.tank;
  memory.drawdownPerRateDay = tank.drawdownPerRateDay;
  memory.answerChangePerPsi = tank.answerChangePerPsi;

  StreamRatios ratios = RatiosFromProbe(build, strongest, probe, trialRateDays);
  // A gas table has one liquid ratio: that of the row nearest the pressure the host held last.
  const double held =
      build.step >= 2 ? link.LayerFlowPressure.Get(build.slot, ToInt16(build.step - 1L)) : 0.0;
  std::size_t ratioRow = strongestRow;
  for (std::size_t r = 0; r < rows.size(); ++r) {
    if (held > 0.0 && rows[r].q > 0.0 &&
        std::abs(rows[r].pi - held) < std::abs(rows[ratioRow].pi - held)) {
      ratioRow = r;
    }
  }

  for (std::size_t r = 0; r < rows.size(); ++r) {
    const RowOverStep& row = overStep[r];
    if (!build.gasForm) {
      ratios.first = rows[r].waterCut / kWaterCutFactor;
      ratios.second = rows[r].gor;
    }
    const StepMeans means = MeansOverStep(row, ratios, tank, days);
    rows[r].q = means.rate;
    if (build.gasForm) {
      if (r == ratioRow) (build.wellTypeCode == 5 ? build.cgr : build.wgr) = means.first;
    } else {
      rows[r].waterCut = kWaterCutFactor * means.first;
      rows[r].gor = means.second;
    }
  }
}

// Straight-line interpolation along a table's rows (pressures and rates in row order), held to
// its end rows outside them: the rate at a pressure, or the pressure at a rate.
double Along(const std::vector<double>& from, const std::vector<double>& to, double x) {
  for (std::size_t k = 0; k + 1 < from.size(); ++k) {
    const double a = from[k];
    const double b = from[k + 1];
    if ((x - a) * (x - b) <= 0.0 && a != b) return to[k] + (to[k + 1] - to[k]) * (x - a) / (b - a);
  }
  const bool nearerFirst = std::abs(x - from.front()) < std::abs(x - from.back());
  return nearerFirst ? to.front() : to.back();
}

// The largest change between the rate a host booked over a step and the new table's rate at the
// same bottom-hole pressure that the link lets pass without a warning. A change of c over a step
// books about c / 2 too much or too little; with 10 % that is 5 % of one step's volume.
constexpr double kLagLimit = 0.10;
// How far below the last table's rate at the reported pressure a booking shows a held rate.
constexpr double kRateHeld = 0.01;

// Warns when the host's last booking and the new table disagree by more than kLagLimit at the
// bottom-hole pressure at which the last table gives what the host booked (the pressure the
// host's network held, whatever limited it).
void WarnOfLag(LinkState& link, const Build& build, const std::vector<RowValues>& rows) {
  const std::int16_t slot = build.slot;
  if (build.step < 2 || link.InflowTables.size() <= static_cast<std::size_t>(slot)) return;
  const InflowTableMemory& last = link.InflowTables[static_cast<std::size_t>(slot)];
  if (last.step != build.step - 1 || last.gas != build.gasForm ||
      last.injection != build.injectionForm || last.rate.empty()) {
    return;
  }
  const auto before = static_cast<std::int16_t>(build.step - 1);
  const double booked = BookedRate(link, slot, before, build.gasForm, build.injectionForm);
  const double strongest = *std::max_element(last.rate.begin(), last.rate.end());
  if (!(booked > 0.0) || booked > strongest) return;
  // A host that held the layer below what the last table gives at the pressure it reports held
  // its rate, not its pressure: the tank's change then moved the pressure, not the booking.
  const double reported = link.LayerFlowPressure.Get(slot, before);
  if (reported > 0.0 && Along(last.pwf, last.rate, reported) > booked * (1.0 + kRateHeld)) return;
  const double pwf = Along(last.rate, last.pwf, booked);
  std::vector<double> pwfs;
  std::vector<double> rates;
  for (const RowValues& row : rows) {
    pwfs.push_back(row.pi);
    rates.push_back(row.q);
  }
  const double now = Along(pwfs, rates, pwf);
  const double change = std::abs(now - booked) / booked;
  if (!(change > kLagLimit)) return;
  // The step that keeps the change within the limit, for a rate that changes exponentially
  // (as a tank's does under a constant bottom-hole pressure); linearly when it falls to 0.
  const double ratio = now / booked;
  const double limit = ratio < 1.0 ? -Log(1.0 - kLagLimit) : Log(1.0 + kLagLimit);
  const double shorter = ratio > 0.0 ? link.TimeInterval * limit / std::abs(Log(ratio))
                                     : link.TimeInterval * kLagLimit / change;
  const RegionalSettings& regional = *link.platform.regional;
  const auto rate = [&](double q) {
    return build.gasForm ? FormatPushNumber(regional, q / kGasRateDivisor, 3) + " MMscf/d"
                         : FormatPushNumber(regional, q, 0) + " stb/d";
  };
  AddTextString(link,
                "WARNING : Layer " + link.HostLayerName[slot] + ": the host booked " +
                    rate(booked) + " over the last step, the new table gives " + rate(now) +
                    " at the same bottom-hole pressure (a change of " +
                    FormatPushNumber(regional, 100.0 * change, 0) + " %); steps of " +
                    FormatPushNumber(regional, shorter, 1) +
                    " days or shorter keep the change within " +
                    FormatPushNumber(regional, 100.0 * kLagLimit, 0) + " %.",
                "MESSAGE");
}

void AppendRowLine(LinkState& link, const Build& build, int i, const RowValues& row) {
  const RegionalSettings& regional = *link.platform.regional;
  const std::string& mainCode = link.HostLayerMainCode[build.slot];
  const std::string& name = link.HostLayerName[build.slot];
  const double dP = build.injectionForm ? row.pi - build.ps : build.ps - row.pi;
  if (build.gasForm) {
    AddPushString(link, GasTableRowLine(regional, mainCode, name, i, row.q / kGasRateDivisor, dP));
  } else {
    std::optional<ProducerColumns> producer;
    if (build.hostWellType == 1) producer = ProducerColumns{row.gor, row.waterCut};
    AddPushString(link, OilTableRowLine(regional, mainCode, name, i, row.q, dP, producer));
  }
}

void AppendTable(LinkState& link, Build& build, bool testMode) {
  const std::int16_t slot = build.slot;
  const std::string& mainCode = link.HostLayerMainCode[slot];
  const std::string& name = link.HostLayerName[slot];
  AddPushString(link, build.gasForm ? GasTableHeaderLine(mainCode, name)
                                    : OilTableHeaderLine(mainCode, name));
  const InflowTableMode mode = testMode ? InflowTableMode::Exact : link.settings.inflowTables;
  // Rows averaged over the step are written once all are read; the others as they come, so
  // that a failure part way leaves the rows read before it.
  const bool averaged = mode == InflowTableMode::StepAverage;
  const double timeInDays = testMode ? link.TimeInDays[build.step] : 0.0;
  std::vector<RowValues> rows;
  rows.reserve(kRows);
  for (int i = kRows; i >= 1; --i) {
    const RowValues row = testMode ? TestModelRow(build, timeInDays, i)
                                   : ExchangeRow(link, build, i, RowPressure(mode, build, i));
    rows.push_back(row);
    if (!averaged) AppendRowLine(link, build, i, row);
  }
  if (averaged) {
    AverageOverStep(link, build, rows);
    for (int i = kRows; i >= 1; --i) AppendRowLine(link, build, i, rows[kRows - i]);
  }
  if (mode != InflowTableMode::Exact) {
    WarnOfLag(link, build, rows);
    InflowTableMemory& memory = Remembered(link, slot);
    memory.step = build.step;
    memory.gas = build.gasForm;
    memory.injection = build.injectionForm;
    memory.ps = build.ps;
    memory.pwf.clear();
    memory.rate.clear();
    for (const RowValues& row : rows) {
      memory.pwf.push_back(row.pi);
      memory.rate.push_back(row.q);
    }
  }
  if (!build.injectionForm) {
    AddPushString(link, StaticPressureLine(*link.platform.regional, mainCode, name,
                                           link.LayerTankPressure[slot]));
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
