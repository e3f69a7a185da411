#include <gtest/gtest.h>

#include <cmath>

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

}  // namespace
}  // namespace corvane
