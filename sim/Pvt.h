#pragma once

namespace corvane::sim {

inline constexpr double kStandardPressure = 14.7;        // psia
inline constexpr double kStandardTemperatureR = 519.67;  // 60 deg F in deg R
inline constexpr double kCubicFeetPerBarrel = 5.614583;  // 42 US gallons of 231 in3
inline constexpr double kGasConstant = 10.7316;          // psia ft3 / (lb-mol deg R)
inline constexpr double kWaterDensity = 62.428;          // lb/ft3, 1 g/cm3
inline constexpr double kAirMolarMass = 28.97;           // lb/lb-mol

// Sutton (1985): pseudo-critical temperature (deg R) and pressure (psia) of a natural gas of
// the given specific gravity (air = 1).
struct PseudoCritical {
  double temperatureR;
  double pressure;
};
PseudoCritical SuttonPseudoCritical(double gasGravity);
double PseudoReducedTemperature(double temperatureF, double gasGravity);

// Gas deviation factor z at pressure p (psia) and temperature (deg F) of a natural gas of the
// given specific gravity (air = 1): Hall-Yarborough, with Sutton's pseudo-critical properties.
double ZFactor(double pressure, double temperatureF, double gasGravity);

// Hall-Yarborough's z follows the Standing-Katz chart within 2 % for pseudo-reduced
// temperatures 1.2 to 3 and pseudo-reduced pressures up to 15. Below Tpr 1.2 its error grows
// (over 10 % near Ppr 1.5 at Tpr 1.1), so no tank is given a z there.
inline constexpr double kMinReducedTemperature = 1.2;
inline constexpr double kMaxReducedTemperature = 3.0;
inline constexpr double kMaxReducedPressure = 15;
inline bool ZFactorHoldsAt(double reducedTemperature) {
  return reducedTemperature >= kMinReducedTemperature &&
         reducedTemperature <= kMaxReducedTemperature;
}

// Gas formation volume factor, rb/scf: (psc / Tsc) z T / p, in barrels; the second form for a z
// already known at that pressure.
double GasFvf(double pressure, double temperatureF, double gasGravity);
double GasFvfOfZ(double pressure, double temperatureF, double z);

// Gas condensate (Craft and Hawkins 1991, ch. 4). The molecular weight of a stock-tank
// condensate of the given gravity (deg API), Cragoe's Mo = 5954 / (API - 8.811), lb/lb-mol.
double CondensateMolarMass(double api);
// The gas equivalent of a stock-tank barrel of condensate, scf/stb: its moles as a gas at
// standard conditions, (water mass of a barrel) go / Mo x (molar volume), about 133,000 go / Mo.
double CondensateGasEquivalent(double api);
// The specific gravity (air = 1) of the well stream that recombines separator gas of gravity
// gasGravity with condensate at cgr stb/MMscf: the stream's mass over its moles, as a gas.
double WellStreamGravity(double gasGravity, double cgr, double api);

}  // namespace corvane::sim
