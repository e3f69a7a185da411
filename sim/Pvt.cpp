#include "sim/Pvt.h"

#include <algorithm>
#include <cmath>

#include "core/PortableMath.h"

namespace corvane::sim {

PseudoCritical SuttonPseudoCritical(double gasGravity) {
  return {169.2 + 349.5 * gasGravity - 74.0 * gasGravity * gasGravity,
          756.8 - 131.07 * gasGravity - 3.6 * gasGravity * gasGravity};
}

double PseudoReducedTemperature(double temperatureF, double gasGravity) {
  return (temperatureF + 459.67) / SuttonPseudoCritical(gasGravity).temperatureR;
}

double ZFactor(double pressure, double temperatureF, double gasGravity) {
  if (pressure <= 0) return 1.0;
  const double tpr = PseudoReducedTemperature(temperatureF, gasGravity);
  const double ppr = pressure / SuttonPseudoCritical(gasGravity).pressure;
  // Hall and Yarborough (1973): solve F(y) = 0 for the reduced density y, then z = A ppr / y.
  const double t = 1.0 / tpr;
  const double a = 0.06125 * t * Exp(-1.2 * (1 - t) * (1 - t));
  const double b = 14.76 * t - 9.76 * t * t + 4.58 * t * t * t;
  const double c = 90.7 * t - 242.2 * t * t + 42.4 * t * t * t;
  const double d = 2.18 + 2.82 * t;
  auto f = [&](double y) {
    const double y2 = y * y;
    return -a * ppr + (y + y2 + y2 * y - y2 * y2) / Pow(1 - y, 3) - b * y2 + c * Pow(y, d);
  };
  auto df = [&](double y) {
    const double y2 = y * y;
    return (1 + 4 * y + 4 * y2 - 4 * y2 * y + y2 * y2) / Pow(1 - y, 4) - 2 * b * y +
           c * d * Pow(y, d - 1);
  };
  // F(0) < 0 < F(0.9); Newton steps, falling back to bisection when a step leaves the bracket.
  double lo = 0;
  double hi = 0.9;
  double y = std::min(a * ppr, 0.5);
  for (int i = 0; i < 100; ++i) {
    const double fy = f(y);
    if (fy < 0) {
      lo = y;
    } else {
      hi = y;
    }
    double next = y - fy / df(y);
    if (!(next > lo && next < hi)) next = 0.5 * (lo + hi);
    if (std::fabs(next - y) < 1e-13) {
      y = next;
      break;
    }
    y = next;
  }
  return a * ppr / y;
}

double GasFvf(double pressure, double temperatureF, double gasGravity) {
  const double p = std::max(pressure, 1e-6);
  return GasFvfOfZ(p, temperatureF, ZFactor(p, temperatureF, gasGravity));
}

double GasFvfOfZ(double pressure, double temperatureF, double z) {
  return kStandardPressure / kStandardTemperatureR * z * (temperatureF + 459.67) / pressure /
         kCubicFeetPerBarrel;
}

namespace {

double OilSpecificGravity(double api) {
  return 141.5 / (131.5 + api);
}

// scf of gas per lb-mol at standard conditions.
double StandardMolarVolume() {
  return kGasConstant * kStandardTemperatureR / kStandardPressure;
}

// lb of a stock-tank barrel of liquid of specific gravity 1.
double WaterMassPerBarrel() {
  return kWaterDensity * kCubicFeetPerBarrel;
}

}  // namespace

double CondensateMolarMass(double api) {
  return 5954 / (api - 8.811);
}

double CondensateGasEquivalent(double api) {
  return WaterMassPerBarrel() * OilSpecificGravity(api) / CondensateMolarMass(api) *
         StandardMolarVolume();
}

double WellStreamGravity(double gasGravity, double cgr, double api) {
  if (cgr <= 0) return gasGravity;
  // Per stock-tank barrel: R scf of gas of gravity gasGravity and one barrel of condensate.
  const double r = 1e6 / cgr;
  const double gasMoles = r / StandardMolarVolume();
  const double condensateMass = WaterMassPerBarrel() * OilSpecificGravity(api);
  const double mass = gasMoles * kAirMolarMass * gasGravity + condensateMass;
  const double moles = gasMoles + condensateMass / CondensateMolarMass(api);
  return mass / moles / kAirMolarMass;
}

}  // namespace corvane::sim
