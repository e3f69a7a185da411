#pragma once

namespace corvane {

// One row of an inflow table over the coming step. The drawdown is the distance between the
// tank pressure and the row's bottom-hole pressure (psi, tank above it for a producer, below it
// for an injector); the rates are the layer's total rate at the row's bottom-hole pressure.
struct RowOverStep {
  double drawdown = 0.0;        // at the start of the step
  double rate = 0.0;            // at the start of the step
  double probedDrawdown = 0.0;  // with the probe's trial volume booked (or taken back)
  double probedRate = 0.0;      // the same
};

// How the tank behind the layer answers what flows: the drawdown lost per unit of rate flowing
// for one day (psi per rate-day; the probe's pressure change over the trial volume), the rate
// the other layers on the tank take from it meanwhile, in the row's units, and the fraction of
// the step during which the layer flows.
struct TankOverStep {
  double drawdownPerRateDay = 0.0;
  // How that answer changes per psi the drawdown has changed since the start of the step (a
  // black-oil tank below its bubble point answers less as its pressure falls and its gas
  // expands).
  double answerChangePerPsi = 0.0;
  double othersRate = 0.0;
  double flowingFraction = 1.0;
  // The drawdown gained per day from what no booking accounts for (an aquifer's influx, for
  // one), psi/day.
  double support = 0.0;
};

// The drawdown the tank loses while it gives rate-days (dD/dU = -k(D) above).
double DrawdownGiven(const TankOverStep& tank, double rateDays);

// Two ratios that travel with a row's rate (an oil layer's water cut, as a fraction of the
// liquid, and its GOR; a gas layer's CGR or WGR): at the start of the step, and how they change
// as the tank moves (read by the probe): per psi the drawdown changes, for what the tank's
// pressure sets (gas from solution, condensate below the dew point), or per rate-day the tank
// gives, for what its produced volumes set (the water's rise). For a tank of constant
// compressibility and no support the two are the same.
struct StreamRatios {
  double first = 0.0;
  double second = 0.0;
  double firstPerPsi = 0.0;
  double firstPerRateDay = 0.0;
  double secondPerPsi = 0.0;
  double secondPerRateDay = 0.0;
  // The second applies to what the first leaves (an oil layer's GOR to the oil, the liquid
  // less its water), not to the whole rate.
  bool secondOfRemainder = false;
};

// The mean rate of the row over a step of days: the rate while the layer flows as the drawdown
// shrinks by what the layer and the others take (dD/dt = -k(D) (f q(D) + Qo) + support, with
// k(D) = k + c (D - D0), never below k / 4). q(D) is the
// quadratic through q(0) = 0 and the row's rate at the start, with the slope between the start
// and the probed state (the secant when that slope is unknown; the tangent alone when no such
// quadratic stays above 0); it is exact for a constant productivity index.
// With it, the ratios that give the same volumes booked at that rate: each the mean weighted by
// what it applies to.
struct StepMeans {
  double rate = 0.0;
  double first = 0.0;
  double second = 0.0;
};

StepMeans MeansOverStep(const RowOverStep& row, const StreamRatios& ratios,
                        const TankOverStep& tank, double days);

}  // namespace corvane
