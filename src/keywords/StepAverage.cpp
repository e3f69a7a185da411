#include "keywords/StepAverage.h"

#include <algorithm>
#include <cmath>

#include "core/PortableMath.h"

namespace corvane {

namespace {

// q(D) = c0 + c1 D + c2 D^2 for D above 0, never below 0 (no flow the wrong way), and 0 at or
// below D = 0.
struct RateOfDrawdown {
  double c0 = 0.0;
  double c1 = 0.0;
  double c2 = 0.0;
  double operator()(double d) const {
    return d <= 0.0 ? 0.0 : std::max(0.0, c0 + d * (c1 + c2 * d));
  }
};

RateOfDrawdown FitRate(const RowOverStep& row) {
  const double d0 = row.drawdown;
  const double q0 = row.rate;
  const double secant = q0 / d0;
  double slope = secant;
  // The probed state lies on either side of the start: a trial given or taken back.
  const double span = d0 - row.probedDrawdown;
  if (span != 0.0 && row.probedDrawdown > 0.0 && row.probedRate > 0.0) {
    slope = (q0 - row.probedRate) / span;
  }
  if (!(slope > 0.0)) slope = secant;
  RateOfDrawdown q;
  q.c2 = (slope * d0 - q0) / (d0 * d0);
  q.c1 = (2.0 * q0 - slope * d0) / d0;
  // A slope above twice the secant (a productivity that falls as the tank does, besides the
  // drawdown) has no such quadratic that stays above 0: the tangent at the start instead.
  if (q.c1 < 0.0) {
    q.c0 = q0 - slope * d0;
    q.c1 = slope;
    q.c2 = 0.0;
  }
  return q;
}

// k(D): the tank's answer once the drawdown has moved from d0 to d, held to a quarter of its
// answer at the start.
double Answer(const TankOverStep& tank, double d0, double d) {
  const double k = tank.drawdownPerRateDay;
  return std::max(0.25 * k, k + tank.answerChangePerPsi * (d - d0));
}

// What a read row tells of the rate's change between the start and the probed state: its slope
// (q0 - q1) / (D0 - D1), or the reciprocal of its elasticity, ln(D1 / D0) / ln(q1 / q0); none
// where either state gives nothing or the tank did not move the row.
bool Change(const RowOverStep& row, RowFit fit, double& change) {
  if (!(row.rate > 0.0) || !(row.probedRate > 0.0) || !(row.drawdown > 0.0) ||
      !(row.probedDrawdown > 0.0) || row.probedDrawdown == row.drawdown) {
    return false;
  }
  change = fit == RowFit::Slope
               ? (row.rate - row.probedRate) / (row.drawdown - row.probedDrawdown)
               : Log(row.probedDrawdown / row.drawdown) / Log(row.probedRate / row.rate);
  return std::isfinite(change) && (fit == RowFit::Slope || change > 0.0);
}

}  // namespace

std::vector<std::size_t> RowsToProbe(const std::vector<RowOverStep>& rows) {
  std::vector<std::size_t> chosen;
  if (rows.empty()) return chosen;
  chosen.push_back(0);
  std::size_t nearest = 0;
  for (std::size_t r = 1; r < rows.size(); ++r) {
    if (rows[r].probedDrawdown > 0.0 && rows[r].drawdown < rows[nearest].drawdown) nearest = r;
  }
  const double midway = 0.5 * (rows[0].drawdown + rows[nearest].drawdown);
  std::size_t middle = 0;
  for (std::size_t r = 1; r < rows.size(); ++r) {
    if (std::abs(rows[r].drawdown - midway) < std::abs(rows[middle].drawdown - midway)) middle = r;
  }
  for (const std::size_t r : {middle, nearest}) {
    if (std::find(chosen.begin(), chosen.end(), r) == chosen.end()) chosen.push_back(r);
  }
  return chosen;
}

void FillProbedRates(std::vector<RowOverStep>& rows, const std::vector<bool>& read, RowFit fit) {
  std::vector<double> at;
  std::vector<double> change;
  for (std::size_t r = 0; r < rows.size(); ++r) {
    double value = 0.0;
    if (read[r] && Change(rows[r], fit, value) &&
        std::find(at.begin(), at.end(), rows[r].drawdown) == at.end()) {
      at.push_back(rows[r].drawdown);
      change.push_back(value);
    }
  }
  if (at.empty()) return;
  // The Lagrange polynomial through the read rows' changes, of degree at most 2.
  const auto fitted = [&](double d) {
    double sum = 0.0;
    for (std::size_t j = 0; j < at.size(); ++j) {
      double weight = 1.0;
      for (std::size_t m = 0; m < at.size(); ++m) {
        if (m != j) weight *= (d - at[m]) / (at[j] - at[m]);
      }
      sum += weight * change[j];
    }
    return sum;
  };
  for (std::size_t r = 0; r < rows.size(); ++r) {
    RowOverStep& row = rows[r];
    if (read[r] || !(row.rate > 0.0) || !(row.drawdown > 0.0) || !(row.probedDrawdown > 0.0)) {
      continue;
    }
    const double fitHere = fitted(row.drawdown);
    if (fit == RowFit::Slope) {
      row.probedRate = std::max(0.0, row.rate - fitHere * (row.drawdown - row.probedDrawdown));
    } else if (fitHere > 0.0) {
      row.probedRate = row.rate * Pow(row.probedDrawdown / row.drawdown, 1.0 / fitHere);
    }
  }
}

double DrawdownGiven(const TankOverStep& tank, double rateDays) {
  // dD/dU = -k(D) from D = 0, by the classical Runge-Kutta method.
  constexpr int kSubsteps = 64;
  const double h = rateDays / kSubsteps;
  const auto slope = [&](double d) { return -Answer(tank, 0.0, d); };
  double d = 0.0;
  for (int n = 0; n < kSubsteps; ++n) {
    const double k1 = slope(d);
    const double k2 = slope(d + 0.5 * h * k1);
    const double k3 = slope(d + 0.5 * h * k2);
    const double k4 = slope(d + h * k3);
    d += h / 6.0 * (k1 + 2.0 * k2 + 2.0 * k3 + k4);
  }
  return -d;
}

StepMeans MeansOverStep(const RowOverStep& row, const StreamRatios& ratios,
                        const TankOverStep& tank, double days) {
  StepMeans means{std::max(0.0, row.rate), ratios.first, ratios.second};
  const double k = tank.drawdownPerRateDay;
  if (!(row.rate > 0.0) || !(row.drawdown > 0.0) || !(days > 0.0) || !(k > 0.0)) return means;
  const RateOfDrawdown q = FitRate(row);
  const double f = std::max(tank.flowingFraction, 0.0);
  const double qo = std::max(0.0, tank.othersRate);
  // The state: the drawdown D, the rate-days the tank has given U, and the integrals of the
  // rate and of what each ratio applies to. dD/dt = -k(D) (f q(D) + Qo) + support, dU/dt =
  // f q(D) + Qo; the ratios move with D or U. The classical Runge-Kutta method, with substeps that
  // keep k f q'(D) h below 1/8, is accurate to far better than the rates are read.
  struct State {
    double d = 0.0, u = 0.0, rate = 0.0, first = 0.0, second = 0.0;
  };
  const auto slope = [&](const State& x) {
    const double qd = q(x.d);
    const double moved = x.d - row.drawdown;
    const double first = ratios.first + ratios.firstPerPsi * moved + ratios.firstPerRateDay * x.u;
    const double second =
        ratios.second + ratios.secondPerPsi * moved + ratios.secondPerRateDay * x.u;
    const double base = ratios.secondOfRemainder ? qd * (1.0 - first) : qd;
    return State{-Answer(tank, row.drawdown, x.d) * (f * qd + qo) + tank.support, f * qd + qo, qd,
                 qd * first, base * second};
  };
  const auto step = [](const State& x, const State& dx, double h) {
    return State{x.d + h * dx.d, x.u + h * dx.u, x.rate + h * dx.rate, x.first + h * dx.first,
                 x.second + h * dx.second};
  };
  const double stiffness = k * f * (q.c1 + 2.0 * std::abs(q.c2) * row.drawdown);
  const int substeps = std::clamp(static_cast<int>(std::ceil(8.0 * stiffness * days)), 64, 20000);
  const double h = days / substeps;
  State x{row.drawdown, 0.0, 0.0, 0.0, 0.0};
  for (int n = 0; n < substeps; ++n) {
    const State k1 = slope(x);
    const State k2 = slope(step(x, k1, 0.5 * h));
    const State k3 = slope(step(x, k2, 0.5 * h));
    const State k4 = slope(step(x, k3, h));
    x = step(x,
             State{k1.d + 2.0 * k2.d + 2.0 * k3.d + k4.d, k1.u + 2.0 * k2.u + 2.0 * k3.u + k4.u,
                   k1.rate + 2.0 * k2.rate + 2.0 * k3.rate + k4.rate,
                   k1.first + 2.0 * k2.first + 2.0 * k3.first + k4.first,
                   k1.second + 2.0 * k2.second + 2.0 * k3.second + k4.second},
             h / 6.0);
  }
  if (!(x.rate > 0.0)) return StepMeans{0.0, ratios.first, ratios.second};
  means.rate = x.rate / days;
  means.first = x.first / x.rate;
  const double base = ratios.secondOfRemainder ? x.rate - x.first : x.rate;
  if (base > 0.0) means.second = x.second / base;
  return means;
}

}  // namespace corvane
