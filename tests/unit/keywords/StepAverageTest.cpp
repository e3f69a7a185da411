#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "keywords/StepAverage.h"

namespace corvane {
namespace {

// A straight-line layer (q = J D) on a tank that loses k psi of drawdown per rate-day: the
// drawdown decays as exp(-k J t), so the mean of the rate and of the volumes is known exactly.
TEST(MeansOverStep, MatchTheExponentialDeclineOfAStraightLine) {
  const double j = 15.0;
  const double d0 = 2000.0;
  const struct {
    double k;           // psi per rate-day
    double othersRate;  // stb/d
    double flowing;     // fraction of the step
    double days;
  } cases[] = {
      {1.0 / 375.0, 0.0, 1.0, 30.0},      // a time constant of 25 days, monthly steps
      {1.0 / 375.0, 0.0, 1.0, 90.0},      // quarterly
      {1.0 / 375.0, 0.0, 0.6, 30.0},      // flowing 60 % of the step
      {1.0 / 37500.0, 0.0, 1.0, 30.0},    // a tank a hundred times larger
      {1.0 / 375.0, 5000.0, 1.0, 10.0},   // others draining the tank besides
      {1.0 / 375.0, 20000.0, 1.0, 90.0},  // the others take the tank below the row's pressure
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.days);
    RowOverStep row;
    row.drawdown = d0;
    row.rate = j * d0;
    row.probedDrawdown = d0 - 10.0;
    row.probedRate = j * (d0 - 10.0);
    TankOverStep tank;
    tank.drawdownPerRateDay = c.k;
    tank.othersRate = c.othersRate;
    tank.flowingFraction = c.flowing;
    const StepMeans means = MeansOverStep(row, StreamRatios{}, tank, c.days);
    // d(fq + Qo)/dt = -k J f (fq + Qo): q falls exponentially towards -Qo/f, and stops at 0.
    const double a = c.k * j * c.flowing;
    const double start = c.flowing * row.rate + c.othersRate;
    double stop = c.days;
    if (c.othersRate > 0.0) stop = std::min(stop, std::log(start / c.othersRate) / a);
    const double volume =
        (start * (1.0 - std::exp(-a * stop)) / a - c.othersRate * stop) / c.flowing;
    EXPECT_NEAR(means.rate, volume / c.days, 1e-5 * row.rate);
  }
}

// Ratios that move with what the tank gave come out as the means weighted by what they apply
// to; fixed ones come out as they went in.
TEST(MeansOverStep, WeighTheRatiosByWhatTheyApplyTo) {
  RowOverStep row;
  row.drawdown = 1000.0;
  row.rate = 10000.0;
  row.probedDrawdown = 990.0;
  row.probedRate = 9900.0;
  TankOverStep tank;
  tank.drawdownPerRateDay = 1e-3;
  StreamRatios fixed{0.2, 500.0, 0.0, 0.0, 0.0, 0.0, true};
  const StepMeans still = MeansOverStep(row, fixed, tank, 30.0);
  EXPECT_NEAR(still.first, 0.2, 1e-12);
  EXPECT_NEAR(still.second, 500.0, 1e-9);
  // A water cut that rises by 1e-6 per rate-day: its mean lies between the start and the end.
  StreamRatios rising{0.2, 500.0, 0.0, 1e-6, 0.0, 0.0, true};
  const StepMeans moving = MeansOverStep(row, rising, tank, 30.0);
  const double given = moving.rate * 30.0;
  EXPECT_GT(moving.first, 0.2);
  EXPECT_LT(moving.first, 0.2 + 1e-6 * given);
  EXPECT_NEAR(moving.rate, still.rate, 1e-9 * row.rate);
}

// A row at the static pressure gives nothing, and no step or no tank response leaves the rate.
TEST(MeansOverStep, LeavesRatesWhereNothingMoves) {
  RowOverStep row;
  row.drawdown = 500.0;
  row.rate = 5000.0;
  TankOverStep tank;
  EXPECT_EQ(MeansOverStep(row, {}, tank, 30.0).rate, 5000.0);
  tank.drawdownPerRateDay = 1e-3;
  EXPECT_EQ(MeansOverStep(row, {}, tank, 0.0).rate, 5000.0);
  row.rate = 0.0;
  EXPECT_EQ(MeansOverStep(row, {}, tank, 30.0).rate, 0.0);
}

// The probe reads three rows of a table in the probed state; the slopes of the others follow
// from them: exactly for the oil relations (fitted by slope), within 0.01 % for back-pressure
// curves (by elasticity), whether the trial was booked or taken back. The row nearest the static
// pressure that a large trial takes past is not one of the three.
TEST(FillProbedRates, FollowEachInflowRelationFromThreeRows) {
  const double fraction[] = {1.0, 0.86, 0.65, 0.42, 0.23, 0.114, 0.054, 0.025, 0.0028};
  using Relation = double (*)(double pr, double pwf);
  const struct {
    const char* name;
    Relation q;
    bool injector;
    RowFit fit;
  } relations[] = {
      {"straight line", [](double pr, double pwf) { return 10.0 * (pr - pwf); }, false,
       RowFit::Slope},
      {"Vogel below its bubble point",
       [](double pr, double pwf) {
         const double x = pwf / pr;
         return 10.0 * pr / 1.8 * (1.0 - 0.2 * x - 0.8 * x * x);
       },
       false, RowFit::Slope},
      {"composite Vogel, bubble point 1500 psia",
       [](double pr, double pwf) {
         if (pwf >= 1500.0) return 10.0 * (pr - pwf);
         const double y = pwf / 1500.0;
         return 10.0 * (pr - 1500.0) + 10.0 * 1500.0 / 1.8 * (1.0 - 0.2 * y - 0.8 * y * y);
       },
       false, RowFit::Slope},
      {"a productivity falling with the tank",
       [](double pr, double pwf) { return 10.0 * (pr / 3000.0) * (pr - pwf); }, false,
       RowFit::Slope},
      {"back-pressure, n 0.5",
       [](double pr, double pwf) { return 0.1 * std::sqrt(pr * pr - pwf * pwf); }, false,
       RowFit::Elasticity},
      {"back-pressure, n 0.8",
       [](double pr, double pwf) { return 0.1 * std::pow(pr * pr - pwf * pwf, 0.8); }, false,
       RowFit::Elasticity},
      {"back-pressure injector, n 0.5",
       [](double pr, double pwf) { return 0.1 * std::sqrt(pwf * pwf - pr * pr); }, true,
       RowFit::Elasticity},
  };
  const double ps = 3000.0;
  for (const auto& relation : relations) {
    SCOPED_TRACE(relation.name);
    for (const double moved : {3.0, -3.0, 20.0}) {
      SCOPED_TRACE(moved);
      // The tank pressure in the probed state: a producer's trial lowers it, an injector's
      // raises it; a negative move is a trial taken back.
      const double probed = relation.injector ? ps + moved : ps - moved;
      std::vector<RowOverStep> rows;
      std::vector<double> pwfs;
      for (const double f : fraction) {
        const double pwf = relation.injector ? ps + f * ps : ps - f * (ps - 14.7);
        RowOverStep row;
        row.drawdown = std::abs(ps - pwf);
        row.rate = relation.q(ps, pwf);
        const bool flows = (probed - pwf) * (ps - pwf) > 0.0;
        row.probedDrawdown = flows ? std::abs(probed - pwf) : 0.0;
        rows.push_back(row);
        pwfs.push_back(pwf);
      }
      const std::vector<std::size_t> chosen = RowsToProbe(rows);
      ASSERT_EQ(chosen.size(), 3u);
      EXPECT_EQ(chosen[0], 0u);
      // The row nearest the static pressure that still flows in the probed state.
      EXPECT_EQ(chosen[2], moved > 12.0 ? 7u : 8u);
      std::vector<bool> read(rows.size(), false);
      for (const std::size_t r : chosen) {
        read[r] = true;
        rows[r].probedRate = relation.q(probed, pwfs[r]);
      }
      FillProbedRates(rows, read, relation.fit);
      for (std::size_t r = 0; r < rows.size(); ++r) {
        const RowOverStep& row = rows[r];
        if (read[r]) continue;
        SCOPED_TRACE(r);
        if (row.probedDrawdown == 0.0) {
          EXPECT_EQ(row.probedRate, 0.0);
          continue;
        }
        const double span = row.drawdown - row.probedDrawdown;
        const double slope = (row.rate - relation.q(probed, pwfs[r])) / span;
        const double fitted = (row.rate - row.probedRate) / span;
        EXPECT_NEAR(fitted / slope, 1.0, relation.fit == RowFit::Slope ? 1e-9 : 1e-4);
      }
    }
  }
}

}  // namespace
}  // namespace corvane
